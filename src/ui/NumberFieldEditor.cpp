#include "NumberFieldEditor.h"

#include "ControlBindings.h"
#include "NumberReader.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>

namespace zarvik {

namespace {
// Focus that moves to the menu bar (Alt), a popup (a menu) or another window stays with
// the field as far as the window is concerned: no commit on leaving, no selection on
// coming back. Only moving to another control of the window leaves a field.
bool withinWindow(Qt::FocusReason reason)
{
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
           reason != Qt::MenuBarFocusReason;
}

// The field handles each event first, so that a click's cursor placement or a focus
// change is complete before the text is selected or committed.
void deliver(QObject *watched, QEvent *event)
{
    // QWidget::event() is protected, QObject::event() is public.
    static_cast<QObject *>(watched)->event(event);
}
} // namespace

NumberFieldEditor::NumberFieldEditor(QWidget *window, CellImage &image) : m_image(image)
{
    for (const NumberControl &control : numberControls()) {
        auto *edit = window->findChild<QLineEdit *>(QLatin1String(control.name));
        Q_ASSERT_X(edit, "NumberFieldEditor", control.name);
        m_bindings.push_back({edit, &control});
        edit->installEventFilter(this);
    }
}

NumberFieldEditor::~NumberFieldEditor() = default;

void NumberFieldEditor::show() const
{
    for (const Binding &binding : m_bindings)
        binding.edit->setText(setString(binding.control->field->digits(),
                                        fieldValue(m_image, *binding.control->field)));
}

const NumberFieldEditor::Binding *NumberFieldEditor::bindingOf(const QObject *edit) const
{
    const auto found = std::find_if(m_bindings.begin(), m_bindings.end(),
                                    [edit](const Binding &b) { return b.edit == edit; });
    return found == m_bindings.end() ? nullptr : &*found;
}

void NumberFieldEditor::commit(const Binding &binding)
{
    storeFieldValue(m_image, *binding.control->field,
                    checkin(binding.control->field->maximum(), binding.edit->text()));
    // A stored 0 in `burst` means normal mode; the refresh switches the window to it.
    emit committed();
}

bool NumberFieldEditor::eventFilter(QObject *watched, QEvent *event)
{
    const Binding *binding = bindingOf(watched);
    if (!binding)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (!withinWindow(static_cast<QFocusEvent *>(event)->reason()) ||
            !binding->control->selectOnFocusEnter)
            return false;
        deliver(watched, event);
        binding->edit->selectAll();
        return true;
    case QEvent::FocusOut:
        deliver(watched, event);
        // A field hidden by a refresh loses the focus too; its text was just written from
        // the image by that refresh, so there is nothing to commit.
        if (withinWindow(static_cast<QFocusEvent *>(event)->reason()) && binding->edit->isVisible())
            commit(*binding);
        return true;
    case QEvent::MouseButtonRelease:
        // The field places the cursor on press and release; select after both.
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        deliver(watched, event);
        binding->edit->selectAll();
        return true;
    case QEvent::MouseButtonDblClick:
        if (!binding->control->selectOnDoubleClick)
            return false;
        deliver(watched, event);
        binding->edit->selectAll();
        return true;
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->isAutoRepeat())
            return false;
        deliver(watched, event);
        // Return and keypad Enter commit and then select the whole text.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            commit(*binding);
            binding->edit->selectAll();
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace zarvik
