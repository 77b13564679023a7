#include "TForm1.h"
#include "ui_TForm1.h"

#include "Appearance.h"
#include "Beep.h"
#include "CellMeanings.h"
#include "ConnectionCheckDialog.h"
#include "Exchange.h"
#include "ExchangeControls.h"
#include "FileCommands.h"
#include "ImageView.h"
#include "MakerSettings.h"
#include "PortMenu.h"
#include "SerialPort.h"
#include "SiteCheckWindow.h"
#include "StatusLine.h"
#include "Thelpform.h"
#include "TrafficRecorder.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QIcon>
#include <QLayout>
#include <QMouseEvent>
#include <QUrl>

#include <chrono>
#include <initializer_list>

namespace {
constexpr std::chrono::milliseconds kStartupDelay{300};

QString makerText(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
} // namespace

TForm1::TForm1(QWidget *parent) : TForm1(zarvik::makeSerialPort(), parent) {}

TForm1::TForm1(std::unique_ptr<zarvik::BytePort> port, QWidget *parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TForm1>()), RS232(std::move(port))
{
    ui->setupUi(this);
    setupFrame();
    setupAppearance();

    // A blank spacer entry on the menu bar; a form file cannot hold a text of blanks only.
    ui->N2->setText(QStringLiteral(" "));
    // Nothing to operate: the keyboard passes over it, and a screen reader does not offer
    // an empty entry.
    ui->N2->setEnabled(false);
    // The relay lists offer the behaviour texts that zarvikctl prints as well.
    for (QComboBox *list : {ui->VRelais1, ui->VRelais2})
        list->addItems(zarvik::relayBehaviourTexts());

    ui->urladd->installEventFilter(this);
    connect(ui->Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
    connect(ui->MHilfe, &QAction::triggered, this, &TForm1::MHilfeClick);
    connect(ui->Anlagepruefen1, &QAction::triggered, this, &TForm1::showSiteCheck);

    setupExchange();

    inittimer.setObjectName(QStringLiteral("inittimer"));
    inittimer.setSingleShot(true);
    inittimer.setInterval(kStartupDelay);
    connect(&inittimer, &QTimer::timeout, this, &TForm1::inittimerTimer);

    // The window itself holds the focus until the start-up timer hands it to "Auslesen",
    // so no control shows a focus frame before then.
    setFocus(Qt::OtherFocusReason);

    setupEditing();
    setupFiles();
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::setupFrame()
{
    // Fixed single border: minimise and close, no maximise; the size follows the fixed
    // client area plus the menu bar.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    QIcon icon;
    // Title bars and task lists, window switchers. The desktops take larger pictures from the
    // installed icon theme; a 256-pixel one here cost 256 KB to the X server at the first show.
    icon.addFile(QStringLiteral(":/icons/zarvik-config-32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/icons/zarvik-config-64.png"), QSize(64, 64));
    setWindowIcon(icon);
}

void TForm1::setupAppearance()
{
    // Our own light palette: a dark desktop theme must not turn the system-coloured text
    // white on the window's fixed light panels.
    setPalette(zarvik::lightPalette());

    // Containers in the button-face colour, standing on the grey Panel2 or the window.
    const std::initializer_list<QWidget *> faced{ui->GroupBox1, ui->GroupBox2, ui->GroupBox3,
                                                 ui->Panel1,    ui->SB1,       ui->urladd};
    for (QWidget *w : faced) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, p.color(QPalette::Button));
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
    // A shown timer box hides its group's grey notes ("Feld wird nach Auswahl sichtbar!"):
    // a group box is see-through unless it fills its background, in its group's colour.
    for (QWidget *box : {ui->Timer1Box, ui->Timer2Box}) {
        box->setAutoFillBackground(true);
        box->raise();
    }

    // Plain labels size themselves to their text; the form marks them with "autoSize".
    for (QLabel *label : findChildren<QLabel *>()) {
        if (label->property("autoSize").toBool())
            label->adjustSize();
    }
}

void TForm1::FormCreate()
{
    zarvik::initdata(EDATA);
    // Both exchange flags are clear: the exchange has just been made and is idle.
    m_files->setOpenName(QStringLiteral("neue datei.rt1"));
    showdata();
    inittimer.start();
}

void TForm1::inittimerTimer()
{
    inittimer.stop();
    if (m_helpForm)
        giveHelpContacts();
    ui->urladd->setText(makerText(zarvik::maker::kWebAddress));
    ui->LeseButton->setFocus(Qt::OtherFocusReason);
}

void TForm1::Exit1Click()
{
    close();
}

void TForm1::urladdDblClick()
{
    zarvik::beep();
    // The desktop's answer is not examined: a failure shows nothing.
    QDesktopServices::openUrl(QUrl(QStringLiteral("http://") + ui->urladd->text()));
}

void TForm1::setHelpForm(Thelpform *help)
{
    m_helpForm = help;
}

void TForm1::giveHelpContacts()
{
    m_helpForm->setContacts(makerText(zarvik::maker::kCompany), makerText(zarvik::maker::kStreet),
                            makerText(zarvik::maker::kTown), makerText(zarvik::maker::kPhone),
                            makerText(zarvik::maker::kFax), makerText(zarvik::maker::kEmail),
                            makerText(zarvik::maker::kWebAddress));
}

void TForm1::MHilfeClick()
{
    // Made when first asked for: the first frame does not wait for the help text.
    if (!m_helpForm) {
        m_helpForm = new Thelpform(this);
        giveHelpContacts();
    }
    m_helpForm->exec();
}

QString TForm1::statusPanelText(int panel) const
{
    switch (panel) {
    case 0: // shown elided where it is too wide
        return ui->SB1Panel0->accessibleName();
    case 1:
        return ui->SB1Panel1->text();
    default:
        return {};
    }
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    // Only the left button's double-click opens the web address, as in the help window.
    if (watched == ui->urladd && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        urladdDblClick();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

zarvik::SiteCheckWindow *TForm1::showSiteCheck()
{
    using zarvik::SiteCheckWindow;
    if (!m_siteWindow) {
        SiteCheckWindow::MainWindow main;
        main.currentImage = [this] { return EDATA; };
        main.currentFile = [this] { return m_files->imageFile(); };
        main.busy = [this] { return m_exchangeControls->busy(); };
        main.portName = [this] { return RS232->port(); };
        main.readDevice = [this](SiteCheckWindow::ReadDone done) {
            m_exchangeControls->readForSite(std::move(done));
        };
        // The device loaded where the user sees it.
        main.openFile = [this](const QString &path) {
            m_files->loadNamed(path);
            bringForward();
        };
        main.backupFolder = [this] { return m_exchangeControls->backupFolder(); };
        main.checkConnection = [this](QWidget *parent, const QString &port) {
            zarvik::ConnectionCheckDialog::openFor(*RS232, port, m_exchangeControls->busy(),
                                                   parent);
        };
        m_siteWindow = std::make_unique<SiteCheckWindow>(std::move(main));
        SiteCheckWindow *site = m_siteWindow.get();
        connect(this, &TForm1::imageChanged, site, &SiteCheckWindow::currentImageChanged);
        connect(m_exchangeControls.get(), &zarvik::ExchangeControls::busyChanged, site,
                &SiteCheckWindow::mainBusyChanged);
        connect(this, &TForm1::recorded, site, &SiteCheckWindow::recordChanged);
        site->placeBeside(this);
    }
    SiteCheckWindow *site = m_siteWindow.get();
    site->show();
    if (site->isMinimized())
        site->showNormal();
    site->raise();
    site->activateWindow();
    return site;
}

void TForm1::bringForward()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // The site window belongs to this one: the program ends with it.
    if (m_siteWindow)
        m_siteWindow->close();
    QMainWindow::closeEvent(event);
}
