// Developer tool: an installer's round through a system, played through the program's own
// windows against two simulated devices, with pictures of the windows on the way.
//   zarvik-fieldround WORK [--step round|restart] [--sim ZARVIK-SIM] [--out DIR]
// round (the default) makes WORK/anlage a system with zentrale.rt1 (a device known only as a
// file) and starts two simulators: a sender with its own address 3 at WORK/port-sender and a
// siren with its own address 9, left in broadcast mode, at WORK/port-sirene. "Gerät
// auslesen…" reads the siren and then the sender into the system (field-round-read.png),
// "Vorschlag übernehmen" takes the check's proposal (field-round-fix.png), the sender's file
// is opened in the main window and programmed with the siren on the line: the question is
// saved and answered "Nein" (field-round-asked.png), and no byte may reach the siren. Then it
// is programmed and checked at the sender's port (field-round-list.png).
// restart, a second run on the same WORK: a fresh main window and "Anlage prüfen" on the
// system show what its record says (field-round-restart.png), "Bericht speichern…" writes
// WORK/anlagenbericht.pdf, whose first pages become field-round-report-N.png (pdftoppm), and
// the record is printed.
// --sim defaults to the simulator of this build, --out to "docs". Needs a display (xvfb-run):
// the question is grabbed from the screen with the main window behind it.
#include "Appearance.h"
#include "BytePort.h"
#include "ConfigImage.h"
#include "Exchange.h"
#include "ExchangeControls.h"
#include "FileCommands.h"
#include "PortMenu.h"
#include "QtGerman.h"
#include "Rt1File.h"
#include "SiteCheckWindow.h"
#include "SiteRecord.h"
#include "StatusLine.h"
#include "TForm1.h"
#include "ui_SiteCheckWindow.h"
#include "ui_TForm1.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

using namespace zarvik;

// An exchange with the simulator takes well under a second; a drawing a few.
constexpr int kWaitMs = 20000;

void say(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

bool fail(const QString &text)
{
    std::fprintf(stderr, "zarvik-fieldround: %s\n", qPrintable(text));
    return false;
}

// Runs the event loop until `done` holds; false when `ms` have passed first.
bool waitUntil(const std::function<bool()> &done, int ms = kWaitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Lets the windows paint what they were just told.
void settle(int ms = 300)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool savePicture(const QPixmap &picture, const QString &path)
{
    if (picture.isNull() || !picture.save(path))
        return fail(QStringLiteral("cannot save %1").arg(path));
    say(QStringLiteral("  picture: %1 (%2 x %3)")
            .arg(path)
            .arg(picture.width())
            .arg(picture.height()));
    return true;
}

// The start values of a fresh window with the addresses A, B and C, the cell 9 flags, the
// mode (cell 92) and a firmware a device reports.
CellImage deviceCells(int a, int b, int c, int flags, int mode)
{
    CellImage cells;
    initdata(cells);
    cells[cell::kReceiveFrom] = std::uint8_t(a);
    cells[cell::kOwnAddress] = std::uint8_t(b);
    cells[cell::kTargetAddress] = std::uint8_t(c);
    cells[cell::kFlags] = std::uint8_t(flags);
    cells[cell::kMode] = std::uint8_t(mode);
    cells[cell::kFirmwareMajor] = 2;
    cells[cell::kFirmwareMinor] = 3;
    return cells;
}

// A file as "&Speichern" writes it; the simulator takes its first 128 lines as its cells.
bool writeRt1(const QString &path, const CellImage &cells)
{
    const rt1::SaveResult saved = rt1::saveFile(
        path,
        rt1::encodeLines(rt1::buildLines(cells, QStringLiteral("COM1"), firmwareText(cells))));
    return saved.ok || fail(QStringLiteral("cannot write %1: %2").arg(path, saved.errorText));
}

std::optional<CellImage> readCells(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.readAll().split('\n');
    CellImage cells{};
    for (int i = 0; i < int(cells.size()); ++i) {
        bool ok = false;
        const int value = i < lines.size() ? lines.at(i).trimmed().toInt(&ok) : -1;
        if (!ok || value < 0 || value > 255)
            return std::nullopt;
        cells[i] = std::uint8_t(value);
    }
    return cells;
}

// One zarvik-sim on a pseudo-terminal reached through a link; stopped (and its cells dumped)
// when it goes, so that no simulator outlives a failed round.
class Simulator
{
public:
    Simulator(const QString &program, const QString &cellsFile, const QString &link,
              const QString &dump)
        : m_link(link), m_dump(dump)
    {
        m_process.setProgram(program);
        m_process.setArguments({QStringLiteral("--cells"), cellsFile, QStringLiteral("--link"),
                                link, QStringLiteral("--dump"), dump});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    ~Simulator() { stop(); }
    Simulator(const Simulator &) = delete;
    Simulator &operator=(const Simulator &) = delete;

    // Waits for the terminal's path, the first line the simulator prints.
    bool start()
    {
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return fail(QStringLiteral("cannot start %1: %2")
                            .arg(m_process.program(), m_process.errorString()));
        QElapsedTimer clock;
        clock.start();
        while (!m_process.canReadLine() && clock.elapsed() < 5000)
            m_process.waitForReadyRead(100);
        if (!m_process.canReadLine())
            return fail(QStringLiteral("%1 told no terminal").arg(m_process.program()));
        say(QStringLiteral("  simulator %1 on %2 (pid %3)")
                .arg(m_link, QString::fromLocal8Bit(m_process.readLine().trimmed()))
                .arg(m_process.processId()));
        return true;
    }

    // SIGTERM: the simulator writes its dump and ends.
    bool stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return true;
        m_process.terminate();
        if (m_process.waitForFinished(5000))
            return true;
        m_process.kill();
        m_process.waitForFinished(2000);
        return false;
    }

    QString link() const { return m_link; }
    QString dump() const { return m_dump; }

private:
    QProcess m_process;
    QString m_link;
    QString m_dump;
};

// The folders and files of one round under WORK.
struct Work
{
    QDir dir;
    QString system() const { return dir.filePath(QStringLiteral("anlage")); }
    QString report() const { return dir.filePath(QStringLiteral("anlagenbericht.pdf")); }
};

// The main window and its "Anlage prüfen" on the system, as a user opens them; its backups
// and settings stay in WORK.
struct Windows
{
    explicit Windows(const Work &work)
    {
        form.exchangeControls().setBackupFolder(work.dir.filePath(QStringLiteral("backups")));
        form.show();
        waitUntil([this] { return !form.startupTimer().isActive(); }, 2000);
        form.form()->Anlagepruefen1->trigger();
        site = form.siteCheckWindow();
        if (site)
            site->openFolder(work.system());
    }
    const Ui::SiteCheckWindow &u() const { return *site->form(); }

    TForm1 form;
    SiteCheckWindow *site = nullptr;
};

QStringList rows(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

void sayList(const QString &title, const QListWidget *list)
{
    say(QStringLiteral("  %1:").arg(title));
    for (const QString &row : rows(list))
        say(QStringLiteral("    ") + row);
}

// The row of `list` whose text begins with `name`; -1 when none does.
int rowOf(const QListWidget *list, const QString &name)
{
    const QStringList texts = rows(list);
    for (int i = 0; i < texts.size(); ++i) {
        if (texts.at(i).startsWith(name))
            return i;
    }
    return -1;
}

// "&Andere…" in "&Weitere Schnittstellen", answered with `port`.
bool choosePort(TForm1 &form, const QString &port)
{
    form.portMenu().setNameAsker(
        [port](QWidget *, const QString &) { return std::optional<QString>(port); });
    form.portMenu().fillMore(); // as the submenu does when it opens
    auto *other = form.findChild<QAction *>(QStringLiteral("Andere1"));
    if (!other)
        return fail(QStringLiteral("no \"Andere…\" in the port menu"));
    other->trigger();
    if (form.port().port() != port)
        return fail(QStringLiteral("the port is %1, not %2").arg(form.port().port(), port));
    say(QStringLiteral("  port: ") + form.statusPanelText(0));
    return true;
}

// "Gerät auslesen…" on the main window's port, the device saved as NAME.rt1.
bool readInto(Windows &w, const QString &name)
{
    const Ui::SiteCheckWindow &u = w.u();
    w.site->setNameAsker([name](QWidget *, const QString &suggested, const QString &problem) {
        say(QStringLiteral("  name asked (offered \"%1\"%2): %3")
                .arg(suggested, problem.isEmpty() ? QString() : QStringLiteral(", ") + problem,
                     name));
        return problem.isEmpty() ? std::optional<QString>(name) : std::nullopt;
    });
    if (!u.ReadButton->isEnabled())
        return fail(QStringLiteral("\"Gerät auslesen…\" is disabled"));
    const qsizetype before = w.site->devices().entries().size();
    u.ReadButton->click();
    const QString reading = QStringLiteral("Das Gerät wird ausgelesen …");
    if (u.Message->text() != reading)
        return fail(QStringLiteral("no read-out begun: ") + u.Message->text());
    if (!waitUntil(
            [&] { return u.Message->text() != reading && !w.form.exchangeControls().busy(); }))
        return fail(QStringLiteral("the read-out did not end"));
    say(QStringLiteral("  message: ") + u.Message->text());
    if (w.site->devices().entries().size() != before + 1 ||
        u.Message->text() != QStringLiteral("Gespeichert: %1.rt1").arg(name))
        return fail(QStringLiteral("%1 not read in").arg(name));
    return true;
}

// Steps 1 to 5 of the round, up to the programmed sender.
bool playRound(const Work &work, const QString &simulator, const QDir &out)
{
    say(QStringLiteral("1. the system and the two devices"));
    if (!QDir().mkpath(work.system()))
        return fail(QStringLiteral("cannot make %1").arg(work.system()));
    if (!QDir(work.system()).entryList(QDir::Files).isEmpty())
        return fail(
            QStringLiteral("%1 holds files already: start with a new WORK").arg(work.system()));
    const int sendsAck = flag::kTransmitSelf | flag::kAckRequired;
    // The sender switches the siren at 9 and wants its answer; the siren answers, but was
    // left in broadcast mode. The centre has addresses of its own.
    const CellImage sender = deviceCells(9, 3, 9, sendsAck, 0);
    const CellImage siren = deviceCells(3, 9, 3, flag::kTransmitSelf, kDefaultBroadcastRepetitions);
    CellImage centre = deviceCells(40, 41, 40, flag::kTransmitSelf, 0);
    applyShowRules(centre, Mode::Normal); // as the window saved it
    const QString senderCells = work.dir.filePath(QStringLiteral("sender-zellen.rt1"));
    const QString sirenCells = work.dir.filePath(QStringLiteral("sirene-zellen.rt1"));
    if (!writeRt1(work.system() + QStringLiteral("/zentrale.rt1"), centre) ||
        !writeRt1(senderCells, sender) || !writeRt1(sirenCells, siren))
        return false;
    Simulator a(simulator, senderCells, work.dir.filePath(QStringLiteral("port-sender")),
                work.dir.filePath(QStringLiteral("sender-dump.txt")));
    Simulator b(simulator, sirenCells, work.dir.filePath(QStringLiteral("port-sirene")),
                work.dir.filePath(QStringLiteral("sirene-dump.txt")));
    if (!a.start() || !b.start())
        return false;

    say(QStringLiteral("2. \"Anlage prüfen\" on the system, both devices read in"));
    Windows w(work);
    if (!w.site)
        return fail(QStringLiteral("no site window"));
    const Ui::SiteCheckWindow &u = w.u();
    if (!choosePort(w.form, b.link()) || !readInto(w, QStringLiteral("sirene")) ||
        !choosePort(w.form, a.link()) || !readInto(w, QStringLiteral("sender")))
        return false;
    settle();
    sayList(QStringLiteral("devices"), u.DeviceList);
    sayList(QStringLiteral("findings"), u.FindingList);
    say(QStringLiteral("  summary: ") + u.Summary->text());
    if (!savePicture(w.site->grab(), out.filePath(QStringLiteral("field-round-read.png"))))
        return false;

    say(QStringLiteral("3. the check's proposal taken"));
    int proposal = -1;
    for (int i = 0; i < u.FindingList->count() && proposal < 0; ++i) {
        u.FindingList->setCurrentRow(i);
        if (u.ProposalButton->isEnabled())
            proposal = i;
    }
    if (proposal < 0)
        return fail(QStringLiteral("no finding offers a proposal"));
    say(QStringLiteral("  finding %1: %2")
            .arg(proposal)
            .arg(u.FindingList->item(proposal)->text()));
    say(QStringLiteral("  \"%1\": %2").arg(u.ProposalButton->text(), u.ProposalButton->toolTip()));
    u.ProposalButton->click();
    settle();
    say(QStringLiteral("  message: ") + u.Message->text());
    say(QStringLiteral("  change: %1; \"%2\" %3")
            .arg(u.ChangeLabel->text(), u.UndoButton->text(),
                 u.UndoButton->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden")));
    sayList(QStringLiteral("findings"), u.FindingList);
    if (!u.UndoButton->isVisible())
        return fail(QStringLiteral("\"Rückgängig\" not shown after the proposal"));
    if (!savePicture(w.site->grab(), out.filePath(QStringLiteral("field-round-fix.png"))))
        return false;

    say(QStringLiteral("4. the sender's file programmed with the siren on the line"));
    if (!choosePort(w.form, b.link()))
        return false;
    const int senderRow = rowOf(u.DeviceList, QStringLiteral("sender.rt1"));
    if (senderRow < 0)
        return fail(QStringLiteral("sender.rt1 not in the device list"));
    u.DeviceList->setCurrentRow(senderRow);
    u.OpenMainButton->click();
    settle();
    say(QStringLiteral("  opened: %1; status: \"%2\"; port now: %3")
            .arg(w.form.files().imageFile(), w.form.status().text(), w.form.port().port()));
    if (w.form.port().port() != b.link()) {
        // "Laden" takes the port from the file's line 129, here the sender's.
        say(QStringLiteral("  the load set the port from the file; the siren's chosen again"));
        if (!choosePort(w.form, b.link()))
            return false;
    }
    w.form.form()->Pruefen1->setChecked(true); // "Nach dem Programmieren prüfen"

    // Bytes of a programming that go out to the siren.
    int written = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&w.form.exchange(), &Exchange::traffic, [&written](const Traffic &t) {
            if (t.direction == Traffic::Direction::Tx && t.task == Task::Programming)
                ++written;
        });
    // The question is a modal box with its own event loop: looked for from a timer, saved
    // once it has been painted, then answered "Nein".
    QString question;
    int seen = 0;
    bool grabbed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || ++seen < 10)
            return;
        watch.stop();
        question = box->windowTitle() + QStringLiteral(": ") + box->text();
        const QRect around = box->frameGeometry().united(w.form.frameGeometry());
        grabbed = savePicture(
            box->screen()->grabWindow(0, around.x(), around.y(), around.width(), around.height()),
            out.filePath(QStringLiteral("field-round-asked.png")));
        if (QAbstractButton *no = box->button(QMessageBox::No))
            no->click();
        else
            box->reject();
    });
    watch.start(30);
    w.form.form()->ProgButton->click();
    // Here the loop runs only before the question and after its answer.
    waitUntil([&] { return !watch.isActive() || !w.form.exchangeControls().busy(); });
    if (watch.isActive()) {
        watch.stop();
        return fail(
            QStringLiteral("no question asked; status: \"%1\"").arg(w.form.status().text()));
    }
    if (!waitUntil([&] { return !w.form.exchangeControls().busy(); }))
        return fail(QStringLiteral("the programming did not end after \"Nein\""));
    QObject::disconnect(counting);
    say(QStringLiteral("  asked: ") +
        QString(question).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    say(QStringLiteral("  status after \"Nein\": ") + w.form.status().text());
    say(QStringLiteral("  programming bytes sent to the siren: %1").arg(written));
    if (!grabbed)
        return false;
    // The siren's cells as it ends: those it started with.
    b.stop();
    const std::optional<CellImage> sirenNow = readCells(b.dump());
    if (!sirenNow)
        return fail(QStringLiteral("no dump from the siren at %1").arg(b.dump()));
    int changed = 0;
    for (int i = 0; i < int(siren.size()); ++i)
        changed += (*sirenNow)[i] != siren[i] ? 1 : 0;
    say(QStringLiteral("  siren's cells changed: %1 of 128").arg(changed));
    if (written != 0 || changed != 0)
        return fail(QStringLiteral("the siren was written to after \"Nein\""));

    say(QStringLiteral("5. programmed at the sender's port"));
    if (!choosePort(w.form, a.link()))
        return false;
    w.form.form()->ProgButton->click();
    settle(100);
    if (!waitUntil([&] { return !w.form.exchangeControls().busy(); }))
        return fail(QStringLiteral("the programming did not end"));
    say(QStringLiteral("  status: ") + w.form.status().text());
    const auto senderState = [&] {
        return rows(u.DeviceList).value(rowOf(u.DeviceList, QStringLiteral("sender.rt1")));
    };
    waitUntil([&] { return senderState().contains(QStringLiteral(" – programmiert")); }, 3000);
    // Wide enough for the rows' record state.
    const QList<int> columns = u.columns->sizes();
    u.columns->setSizes({340, columns.value(0) + columns.value(1) - 340});
    settle();
    sayList(QStringLiteral("devices"), u.DeviceList);
    if (!savePicture(w.site->grab(), out.filePath(QStringLiteral("field-round-list.png"))))
        return false;
    if (!senderState().contains(QStringLiteral(" – programmiert und geprüft am ")))
        return fail(QStringLiteral("sender.rt1's row says: ") + senderState());
    return true;
}

// Step 6: a fresh main window on the same system, the report, the record.
bool playRestart(const Work &work, const QDir &out)
{
    say(QStringLiteral("6. a fresh main window and \"Anlage prüfen\" on the system"));
    if (!QFileInfo::exists(siterecord::pathIn(work.system())))
        return fail(QStringLiteral("no record in %1: run the round first").arg(work.system()));
    Windows w(work);
    if (!w.site)
        return fail(QStringLiteral("no site window"));
    const Ui::SiteCheckWindow &u = w.u();
    const QList<int> columns = u.columns->sizes();
    u.columns->setSizes({340, columns.value(0) + columns.value(1) - 340});
    settle();
    sayList(QStringLiteral("devices"), u.DeviceList);
    sayList(QStringLiteral("findings"), u.FindingList);
    say(QStringLiteral("  summary: ") + u.Summary->text());
    if (!savePicture(w.site->grab(), out.filePath(QStringLiteral("field-round-restart.png"))))
        return false;

    w.site->setReportAsker([&work](QWidget *, const QString &offered) {
        say(QStringLiteral("  report name offered: ") + offered);
        return std::optional<QString>(work.report());
    });
    QFile::remove(work.report());
    u.ReportButton->click();
    if (!waitUntil([&] {
            return u.Message->text().startsWith(QStringLiteral("Bericht gespeichert")) ||
                   u.Message->text().contains(QStringLiteral("nicht gespeichert"));
        }))
        return fail(QStringLiteral("the report was not saved: ") + u.Message->text());
    say(QStringLiteral("  message: ") + u.Message->text());
    if (!QFileInfo::exists(work.report()))
        return fail(QStringLiteral("no report at ") + work.report());

    // Its pages at a low resolution; the first three as pictures of the report, none left
    // from an earlier run.
    const QString pages = work.dir.filePath(QStringLiteral("bericht"));
    for (const QString &old :
         work.dir.entryList({QStringLiteral("bericht-*.png")}, QDir::Files, QDir::Name))
        QFile::remove(work.dir.filePath(old));
    for (int i = 1; i <= 3; ++i)
        QFile::remove(out.filePath(QStringLiteral("field-round-report-%1.png").arg(i)));
    if (QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
                           work.report(), pages}) != 0)
        return fail(QStringLiteral("pdftoppm failed on ") + work.report());
    const QStringList made =
        work.dir.entryList({QStringLiteral("bericht-*.png")}, QDir::Files, QDir::Name);
    say(QStringLiteral("  report pages: %1").arg(made.size()));
    for (int i = 0; i < made.size() && i < 3; ++i) {
        const QString target = out.filePath(QStringLiteral("field-round-report-%1.png").arg(i + 1));
        if (!QFile::copy(work.dir.filePath(made.at(i)), target))
            return fail(QStringLiteral("cannot copy to ") + target);
        say(QStringLiteral("  picture: ") + target);
    }

    say(QStringLiteral("7. ") + siterecord::pathIn(work.system()) + QLatin1Char(':'));
    QFile record(siterecord::pathIn(work.system()));
    if (!record.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read ") + record.fileName());
    std::fwrite(record.readAll().constData(), 1, size_t(record.size()), stdout);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    if (args.isEmpty() || args.first().startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: zarvik-fieldround WORK [--step round|restart] "
                             "[--sim ZARVIK-SIM] [--out DIR]\n");
        return 2;
    }
    const auto take = [&args](const char *option, const QString &otherwise) {
        const qsizetype at = args.indexOf(QLatin1String(option));
        if (at < 0 || at + 1 >= args.size())
            return otherwise;
        const QString value = args.at(at + 1);
        args.remove(at, 2);
        return value;
    };
    const Work work{QDir(QDir(args.takeFirst()).absolutePath())};
    const QString step = take("--step", QStringLiteral("round"));
    const QString simulator = take("--sim", QApplication::applicationDirPath() +
                                                QStringLiteral("/../simulator/zarvik-sim"));
    const QDir out(take("--out", QStringLiteral("docs")));
    if ((step != QLatin1String("round") && step != QLatin1String("restart")) || !args.isEmpty()) {
        std::fprintf(stderr, "zarvik-fieldround: unknown arguments\n");
        return 2;
    }
    if (!QDir().mkpath(work.dir.path()) || !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "zarvik-fieldround: cannot make the folders\n");
        return 1;
    }
    // The remembered system folder goes into WORK, not into the user's settings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       work.dir.filePath(QStringLiteral("settings")));
    installAppearance();
    // Qt's own dialogs in German, as the program has them: the question's "Ja" and "Nein".
    installQtGerman();

    int status = 1;
    QTimer::singleShot(0, &app, [&] {
        const bool ok = step == QLatin1String("round") ? playRound(work, simulator, out)
                                                       : playRestart(work, out);
        status = ok ? 0 : 1;
        app.quit();
    });
    app.exec();
    return status;
}
