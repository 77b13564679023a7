#include "Thelpform.h"
#include "ui_Thelpform.h"

#include "Beep.h"

#include <QDesktopServices>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>

namespace {

// One help line per text line, kept as a resource so that the wording stays in one file.
QString helpText()
{
    QFile file(QStringLiteral(":/help/helptext.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

} // namespace

Thelpform::Thelpform(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::Thelpform>())
{
    ui->setupUi(this);
    // Fixed size, yet with minimise and maximise in the title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    ui->Memo1->setPlainText(helpText());

    for (QWidget *target : QList<QWidget *>{ui->homepage, ui->Label6, ui->url})
        target->installEventFilter(this);
    connect(ui->closebutton, &QPushButton::clicked, this, &Thelpform::closebuttonClick);

    ui->Label6->adjustSize();
    ui->Label8->adjustSize();
    ui->Label9->adjustSize();
    m_lastFocus = ui->closebutton;
}

Thelpform::~Thelpform() = default;

void Thelpform::setContacts(const QString &firma, const QString &strasse, const QString &ort,
                            const QString &tel, const QString &fax, const QString &email,
                            const QString &url)
{
    const std::pair<QLabel *, const QString &> contacts[] = {
        {ui->Firma, firma}, {ui->strasse, strasse}, {ui->ort, ort},
        {ui->tel, tel},     {ui->fax, fax},         {ui->email, email}};
    for (const auto &[label, text] : contacts) {
        label->setText(text);
        label->adjustSize();
    }
    // The address label keeps its fixed place inside the panel.
    ui->url->setText(url);
}

void Thelpform::closebuttonClick()
{
    close();
}

void Thelpform::homepageDblClick()
{
    zarvik::beep();
    // The shell's answer is not examined: a failure stays silent after the beep.
    QDesktopServices::openUrl(QUrl(QStringLiteral("http://") + ui->url->text()));
}

bool Thelpform::eventFilter(QObject *watched, QEvent *event)
{
    // Installed only on the panel and its two labels.
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        homepageDblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Thelpform::keyPressEvent(QKeyEvent *event)
{
    // Enter reaches the window only from the text, which takes no input; a focused
    // "o.k." handles Enter itself. Without this the dialog's default button would close it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Thelpform::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Showing a dialog may move the focus to its default button; give it back to the
    // control that had it when the window was closed ("o.k." the first time).
    if (!event->spontaneous() && m_lastFocus)
        m_lastFocus->setFocus(Qt::OtherFocusReason);
}

void Thelpform::hideEvent(QHideEvent *event)
{
    // A spontaneous hide is a minimise, not a close.
    if (!event->spontaneous()) {
        if (QWidget *focused = focusWidget())
            m_lastFocus = focused;
        // Later showings keep the place the window last had instead of being centred again.
        setAttribute(Qt::WA_Moved);
    }
    QDialog::hideEvent(event);
}
