#pragma once

#include "ConfigImage.h"

#include <QObject>
#include <vector>

class QLineEdit;
class QWidget;

namespace zarvik {

struct NumberControl;

// The number fields of the main window, each bound once to its row of the number-field
// table. A field commits when the focus moves from it to another control of the window and
// when Enter is released in it: checkin() reads the text (bad input is clamped with one
// beep) and the value goes into the field's cell or little-endian pair with the row's
// dependent rule; then the window refreshes. A click selects the whole text, entering it
// too where the row says so.
class NumberFieldEditor : public QObject
{
    Q_OBJECT
public:
    // Finds the table's fields among the window's children by their object names.
    NumberFieldEditor(QWidget *window, CellImage &image);
    ~NumberFieldEditor() override;

    // Writes every field from the image, padded with blanks.
    void show() const;

signals:
    // A commit stored a value: the window refreshes.
    void committed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Binding
    {
        QLineEdit *edit;
        const NumberControl *control;
    };
    const Binding *bindingOf(const QObject *edit) const;
    void commit(const Binding &binding);

    CellImage &m_image;
    std::vector<Binding> m_bindings;
};

} // namespace zarvik
