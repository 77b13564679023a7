// zarvikctl check and report on large sites, on Linux: a picture that finds no memory is an
// error and leaves the old file; the progress bar on a terminal only; a stop signal ends the
// work at once, while it draws and while the rules run, with the old file kept and no
// temporary file left.
#include "SiteCells.h"
#include "ZarvikctlRun.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace ctltest;
using namespace sitetest;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// A pseudo-terminal for a child's standard error: what a user sees there.
class Terminal
{
public:
    Terminal()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0) {
            m_slave = QByteArray(::ptsname(m_master));
            ::fcntl(m_master, F_SETFL, O_NONBLOCK);
        }
    }
    ~Terminal()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    Terminal(const Terminal &) = delete;
    Terminal &operator=(const Terminal &) = delete;

    bool isValid() const { return !m_slave.isEmpty(); }
    // Makes the terminal the standard error of `process`, once started.
    void attach(QProcess &process) const
    {
        const QByteArray slave = m_slave;
        process.setChildProcessModifier([slave] {
            const int fd = ::open(slave.constData(), O_RDWR | O_NOCTTY);
            if (fd >= 0)
                ::dup2(fd, STDERR_FILENO);
        });
    }
    // All it has shown so far.
    const QByteArray &shown()
    {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(m_master, buffer, sizeof buffer)) > 0)
            m_shown.append(buffer, got);
        return m_shown;
    }

private:
    int m_master = -1;
    QByteArray m_slave;
    QByteArray m_shown;
};

// A site's files in a folder of its own.
bool writeSite(const QString &folder, const QList<zarvik::SiteDevice> &devices)
{
    if (!QDir().mkpath(folder))
        return false;
    for (const zarvik::SiteDevice &device : devices) {
        if (!writeFile(folder + "/" + device.name, fileBytes(device.cells, "COM1")))
            return false;
    }
    return true;
}

QStringList temporaryFiles(const QString &folder)
{
    return QDir(folder).entryList({".zarvik-*"}, QDir::Files | QDir::Hidden);
}

// The terminal's last line, without the bars before it on that line.
QString lastLine(const QByteArray &shown)
{
    const QStringList lines =
        QString::fromUtf8(shown).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QString last = lines.isEmpty() ? QString() : lines.last();
    last = last.section(QLatin1Char('\r'), -1);
    return last.startsWith(QStringLiteral("\033[K")) ? last.mid(3) : last;
}

} // namespace

class TestZarvikctlSiteWork : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void memoryLimitKeepsTheOldPicture();
    void progressOnATerminalOnly_data();
    void progressOnATerminalOnly();
    void stopped_data();
    void stopped();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestZarvikctlSiteWork::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // 10936 by 4222 pixels: within a PNG's bounds, 185 MB to draw.
    QVERIFY(writeSite(path("eine-adresse-24"), oneAddress(24)));
    // A report drawn for seconds, a picture of hundreds of pages.
    QVERIFY(writeSite(path("eine-adresse-40"), oneAddress(40)));
    QVERIFY(writeSite(path("eine-adresse-80"), oneAddress(80)));
    // 3,000 devices on 256 addresses: their rules take seconds.
    QVERIFY(writeSite(path("gross"), largeSite(75)));
}

// The picture's pixels find no memory: the reason in German, exit status 2, the old file as
// it was, and nothing of Qt's on standard error.
void TestZarvikctlSiteWork::memoryLimitKeepsTheOldPicture()
{
    const QString picture = path("speicher.png");
    QVERIFY(writeFile(picture, "altes Bild\n"));
    QProcess process;
    if (kAddressSanitizer) {
        // The sanitizer's allocator refuses the pixels instead of the system.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") +
                                               ":allocator_may_return_null=1"
                                               ":max_allocation_size_mb=100");
        process.setProcessEnvironment(environment);
    } else {
        process.setChildProcessModifier([] {
            const rlimit limit{100'000'000, 100'000'000};
            ::setrlimit(RLIMIT_DATA, &limit);
        });
    }
    process.start(QStringLiteral(ZARVIKCTL_PATH),
                  {"--utf8", "check", "--image", picture, path("eine-adresse-24")});
    const Run run = finishRun(process);
    QVERIFY2(run.exitCode == 2, qPrintable(run.report()));
    QStringList errors = run.errLines();
    // The sanitizer's own word on the refusal.
    static const QRegularExpression sanitizer(
        QStringLiteral("^==\\d+==WARNING: AddressSanitizer failed to allocate "));
    errors.removeIf([](const QString &line) { return sanitizer.match(line).hasMatch(); });
    QCOMPARE(errors, QStringList{"Fehler bei \"Bild speichern\": nicht genug Arbeitsspeicher "
                                 "für ein Bild von 10936 × 4222 Pixeln (" +
                                 picture + ")"});
    QCOMPARE(readFile(picture), QByteArray("altes Bild\n"));
    QCOMPARE(temporaryFiles(m_dir.path()), QStringList{});
}

// Work that takes longer than half a second shows a bar on a terminal, and none where
// standard error goes to a pipe; the report is written either way.
void TestZarvikctlSiteWork::progressOnATerminalOnly_data()
{
    QTest::addColumn<bool>("terminal");
    QTest::newRow("terminal") << true;
    QTest::newRow("pipe") << false;
}

void TestZarvikctlSiteWork::progressOnATerminalOnly()
{
    QFETCH(bool, terminal);
    const QString report = path(terminal ? "balken.pdf" : "ohne-balken.pdf");
    Terminal tty;
    QVERIFY(tty.isValid());
    QProcess process;
    if (terminal)
        tty.attach(process);
    process.start(QStringLiteral(ZARVIKCTL_PATH),
                  {"--utf8", "report", "-o", report, path("eine-adresse-40")});
    const Run run = finishRun(process);
    QVERIFY2(run.exitCode == 1, qPrintable(run.report()));
    QVERIFY(readFile(report).startsWith("%PDF-1."));
    static const QRegularExpression bar(
        QStringLiteral("\rBericht schreiben \\[[#-]{30}\\] +\\d+ %"));
    if (terminal) {
        const QString shown = QString::fromUtf8(tty.shown());
        QVERIFY2(bar.match(shown).hasMatch(), qPrintable(shown));
        // The bar's line is cleared at the end.
        QVERIFY2(shown.endsWith(QStringLiteral("\r\033[K")), qPrintable(shown));
    } else {
        QCOMPARE(run.err, QString());
    }
}

// A stop signal while the picture or the report is drawn, or while the rules run, which cannot
// be interrupted: the program ends at once with 128 + the signal's number and says that
// nothing was saved; the old file stays, no temporary file is left.
void TestZarvikctlSiteWork::stopped_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@" for the output
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("step"); // as the bar shows it
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("said");

    const QString picture = QStringLiteral("abgebrochen, das Bild ist nicht gespeichert: @");
    QTest::newRow("check --image, drawing")
        << QStringList{"check", "--image", "@"} << "eine-adresse-80"
        << "\rBild zeichnen [" << SIGINT << picture;
    QTest::newRow("report, writing") << QStringList{"report", "-o", "@"} << "eine-adresse-80"
                                     << "\rBericht schreiben [" << SIGTERM
                                     << "abgebrochen, der Bericht ist nicht gespeichert: @";
    QTest::newRow("check --image, the rules") << QStringList{"check", "--image", "@"} << "gross"
                                              << "\rAnlage prüfen …" << SIGINT << picture;
}

void TestZarvikctlSiteWork::stopped()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, site);
    QFETCH(QString, step);
    QFETCH(int, signalNumber);
    QFETCH(QString, said);
    const QString folder = path(QStringLiteral("stop-%1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    const QString output = folder + "/ausgabe.pdf";
    QVERIFY(writeFile(output, "alte Datei\n"));
    arguments.replaceInStrings(QRegularExpression("^@$"), output);

    Terminal tty;
    QVERIFY(tty.isValid());
    QProcess process;
    tty.attach(process);
    process.start(QStringLiteral(ZARVIKCTL_PATH),
                  QStringList{"--utf8"} + arguments + QStringList{path(site)});
    QVERIFY(process.waitForStarted(kRunMs));
    QTRY_VERIFY_WITH_TIMEOUT(QString::fromUtf8(tty.shown()).contains(step), kRunMs);
    QCOMPARE(::kill(pid_t(process.processId()), signalNumber), 0);
    const Run run = finishRun(process);

    QVERIFY2(run.exitCode == 128 + signalNumber,
             qPrintable(run.report() + QString::fromUtf8(tty.shown())));
    QCOMPARE(lastLine(tty.shown()), QString(said).replace(QLatin1Char('@'), output));
    QCOMPARE(readFile(output), QByteArray("alte Datei\n"));
    QCOMPARE(temporaryFiles(folder), QStringList{});
}

QTEST_GUILESS_MAIN(TestZarvikctlSiteWork)
#include "tst_zarvikctl_sitework.moc"
