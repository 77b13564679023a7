// Stop signals as events, and both programs ending cleanly on them; the window program
// outlives a file size limit.
#include "StopSignals.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

using zarvik::StopSignals;

namespace {
// Whether the process's kernel mask `mask` ("SigCgt:" caught, "SigIgn:" ignored) holds the
// signal.
bool inMask(qint64 pid, const QByteArray &mask, int signalNumber)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(mask))
            return (line.mid(mask.size()).trimmed().toULongLong(nullptr, 16) >>
                    (signalNumber - 1)) &
                   1;
    }
    return false;
}

// Whether the process has a handler for SIGTERM.
bool catchesTerm(qint64 pid)
{
    return inMask(pid, "SigCgt:", SIGTERM);
}
} // namespace

class TestStopSignals : public QObject
{
    Q_OBJECT
private slots:
    void signalBecomesEvent_data();
    void signalBecomesEvent();
    void windowEndsNormallyOnTerm();
};

void TestStopSignals::signalBecomesEvent_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestStopSignals::signalBecomesEvent()
{
    QFETCH(int, signalNumber);
    StopSignals stop;
    QSignalSpy requested(&stop, &StopSignals::stopRequested);
    QCOMPARE(stop.received(), 0);

    // raise() returns after the handler has run, but the Qt signal comes later, from the event
    // loop; hence the wait.
    QCOMPARE(std::raise(signalNumber), 0);

    QVERIFY(requested.wait(2000));
    QCOMPARE(requested.first().first().toInt(), signalNumber);
    QCOMPARE(stop.received(), signalNumber);
    // The shell's convention for a death by signal: SIGTERM gives 128 + 15 = 143.
    QCOMPARE(stop.exitStatus(), 128 + signalNumber);
}

void TestStopSignals::windowEndsNormallyOnTerm()
{
    QProcess window;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    window.setProcessEnvironment(environment);
    window.setChildProcessModifier([] { std::signal(SIGXFSZ, SIG_DFL); });
    window.start(QStringLiteral(ZARVIK_CONFIG_PATH), {});
    QVERIFY(window.waitForStarted(5000));
    // Ready once it catches SIGTERM: the handler is in place before the window is built.
    QTRY_VERIFY_WITH_TIMEOUT(catchesTerm(window.processId()), 10000);
    // A file size limit makes a save fail with a message instead of ending the program.
    QVERIFY(inMask(window.processId(), "SigIgn:", SIGXFSZ));
    QCOMPARE(::kill(pid_t(window.processId()), SIGTERM), 0);

    QVERIFY(window.waitForFinished(10000));
    QCOMPARE(window.exitStatus(), QProcess::NormalExit);
    QCOMPARE(window.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestStopSignals)
#include "tst_stopsignals.moc"
