// The read-out and the programming byte by byte: every path against a scripted port in
// milliseconds, the main paths end to end through the real serial port on the simulator.
#include "BeepCounter.h"
#include "Exchange.h"
#include "FakePort.h"
#include "Protocol.h"
#include "SafeProgramming.h"
#include "SerialPort.h"
#include "SimulatorProcess.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zarvik;
using Kind = Outcome::Kind;
using State = Exchange::State;
using namespace std::chrono_literals;

namespace {

// Upper limit in milliseconds for one wait on a signal. A wait returns as soon as its signal
// comes, so a passing test does not spend this time; only a hanging exchange does.
constexpr int kWaitMs = 5000;
// Long enough for a loaded machine, short enough that waiting for it costs nothing.
constexpr auto kShortTimeout = 100ms;

using testsupport::pattern;

// The bytes a whole exchange puts on the line: the lead-in, then one request per cell.
QByteArray readRequests(int cells)
{
    // Four zero bytes open the exchange. A whole read-out then adds two bytes per cell, E3 and the
    // cell number: 4 + 128 * 2 = 260 bytes.
    QByteArray bytes(kLeadInLength, '\0');
    for (int i = 0; i < cells; ++i)
        bytes += QByteArray::fromHex("E3") + char(i);
    return bytes;
}

// The counterpart for programming has three bytes per cell: E4, the cell number and the value, so
// 126 cells make 4 + 126 * 3 = 382 bytes. Pass the image as it stands after the start, because
// startProgramming() itself changes cells 60 to 62.
QByteArray writeRequests(const CellImage &image, int cells)
{
    QByteArray bytes(kLeadInLength, '\0');
    for (int i = 0; i < cells; ++i)
        bytes += QByteArray::fromHex("E4") + char(i) + char(image[i]);
    return bytes;
}

// The two overloads let Rig hold its port either as a member object or behind a unique_ptr and
// still hand the same BytePort reference to the exchange. The second takes the pointer by const
// reference, so the rig stays its owner.
BytePort &lineOf(BytePort &port)
{
    return port;
}
BytePort &lineOf(const std::unique_ptr<BytePort> &port)
{
    return *port;
}

// An exchange on a port, its image, and everything its signals say.
template <typename Port> struct Rig
{
    // The arguments go straight to the port's constructor: a script for FakePort, the result of
    // makeSerialPort() for the real one. By the time the body runs, the other members are built
    // from their initializers.
    template <typename... Args> explicit Rig(Args &&...args) : port(std::forward<Args>(args)...)
    {
        // Replaces the default of 1000 ms, so that tests of missing answers end quickly. Tests
        // that need more patience, such as those on the simulator, set it again after building the
        // rig.
        exchange.setReplyTimeout(kShortTimeout);
    }

    // Looks at the recorded signals first, because a start that fails emits finished inside the
    // call and QSignalSpy::wait() counts only signals that come while it waits. For the same
    // reason a second exchange on one rig needs finished.clear() before it, or a direct
    // finished.wait().
    bool waitFinished() { return !finished.isEmpty() || finished.wait(kWaitMs); }
    // Takes the latest result, which matters when a new start has first ended a running exchange.
    // There must be at least one finished signal, since last() on an empty list is invalid.
    Outcome outcome() const { return finished.last().first().template value<Outcome>(); }
    QList<int> progress() const
    {
        QList<int> values;
        for (const auto &args : percents)
            values << args.first().toInt();
        return values;
    }
    QList<State> states() const
    {
        QList<State> values;
        for (const auto &args : stateChanges)
            values << args.first().template value<State>();
        return values;
    }
    QList<Traffic> lineTraffic() const
    {
        QList<Traffic> entries;
        for (const auto &args : traffic)
            entries << args.first().template value<Traffic>();
        return entries;
    }
    // Joins the received bytes in the order of their arrival and leaves out the sent ones. Every
    // received byte counts, also one that was no valid answer, so its size can be compared with
    // the number of cells answered.
    QByteArray received() const
    {
        QByteArray bytes;
        for (const Traffic &t : lineTraffic()) {
            if (t.direction == Traffic::Direction::Rx)
                bytes += char(t.byte);
        }
        return bytes;
    }
    // All signs of a running exchange have to be gone together: the state, both activity flags and
    // the reply timer. A timer still running after the end could report a time-out for an exchange
    // that is already over.
    bool idle() const
    {
        return exchange.state() == State::Idle && !exchange.ReadActive() &&
               !exchange.ProgActive() && !exchange.replyTimerActive();
    }

    // The order of these members matters: line refers to port, exchange to line and EDATA, and the
    // spies to exchange. They are built from top to bottom and destroyed in reverse, so nothing
    // outlives what it refers to.
    Port port;
    BytePort &line = lineOf(port);
    // Cell i of pattern(11) holds (i * 37 + 11) & 0xFF. The texts expected below rest on this:
    // cell 0 is 0B, cell 1 is 30 and cell 10 is 7D.
    CellImage EDATA = pattern(11);
    Exchange exchange{line, EDATA};
    QSignalSpy finished{&exchange, &Exchange::finished};
    QSignalSpy percents{&exchange, &Exchange::progressChanged};
    QSignalSpy stateChanges{&exchange, &Exchange::stateChanged};
    QSignalSpy traffic{&exchange, &Exchange::traffic};
};

using FakeRig = Rig<FakePort>;
// On the machine's serial port: Qt SerialPort on Linux, the communications API on Windows.
struct SerialRig : Rig<std::unique_ptr<BytePort>>
{
    // makeSerialPort() hands over ownership through the forwarding constructor. No port name is
    // set yet, so each test calls line.setPort() before its first start.
    SerialRig() : Rig(makeSerialPort()) {}
};

// Sets only what the device holds and how it misbehaves. Delays, refused opens and failing sends
// keep the defaults of FakePort::Script until a test changes them on the returned script.
FakePort::Script deviceWith(const CellImage &cells, sim::Faults faults = {})
{
    FakePort::Script script;
    script.cells = cells;
    script.faults = faults;
    return script;
}

// The gauge after the answers of an exchange: the start's 0, then one value per answer.
// The first ten and the last three answers are fixed points.
void checkProgress(const QList<int> &progress, int answers)
{
    // The fixed points agree with (n - 1) * 100 / (answers - 1), rounded, for answer n. With 128
    // answers the eighth gives 700 / 127 = 5.5, so 6, and the ninth 800 / 127 = 6.3, again 6. With
    // 126 answers the same thirteen values come out, which is why one list serves both directions.
    QCOMPARE(progress.size(), answers + 1);
    QCOMPARE(progress.first(), 0);
    QCOMPARE(progress.mid(1, 10), QList<int>({0, 1, 2, 2, 3, 4, 5, 6, 6, 7}));
    // Index 0 is the start's value, so the values of the last three answers begin at answers - 2.
    // The gauge must reach 100 with the last answer, not before it.
    QCOMPARE(progress.mid(answers - 2), QList<int>({98, 99, 100}));
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and calls a slot once per row
// of the _data function of the same name. Each test builds a rig of its own, so no exchange, port
// or image carries over from one test or row to the next.
class TestExchange : public QObject
{
    Q_OBJECT
private slots:
    void readoutFillsImage();
    void programmingWritesImage_data();
    void programmingWritesImage();
    void imageChangedDuringProgramming_data();
    void imageChangedDuringProgramming();
    void failures_data();
    void failures();
    void replyTimeoutCountsFromLastRequest();
    void portThatCannotBeOpened_data();
    void portThatCannotBeOpened();
    void sendFailureAtStart_data();
    void sendFailureAtStart();
    void bytesWhileIdleAreDropped();
    void failedOrEmptyReadStoresNothing();
    void newStartEndsRunningExchange();
    void portNameChangedDuringExchange();
    void cancel_data();
    void cancel();
    void cancelWhileIdleDoesNothing();
    void outcomeDescribesLine_data();
    void outcomeDescribesLine();
    void safeProgramming_data();
    void safeProgramming();
    void safeProgrammingCancelled_data();
    void safeProgrammingCancelled();

    // Through the real serial port against the simulator on a pseudo-terminal.
    void realPortReadout();
    void realPortProgramming();
    void realPortSilentDeviceWaitsOneSecond();
    void realPortLoopback_data();
    void realPortLoopback();
    void realPortVanishesAndComesBack();
};

void TestExchange::readoutFillsImage()
{
    // Cell 5 would hold 5 * 37 + 3 = 188 and is set to 200 instead. Being above 127, the value
    // also shows whether a byte is mistaken for a signed number on its way into the image.
    const CellImage cells = pattern(3, {{5, 200}});
    FakeRig rig(deviceWith(cells));

    rig.exchange.startReadout();
    // The exchange is active as soon as the start returns, before the event loop has delivered any
    // answer. Tests can therefore prepare things between the start and the wait without racing the
    // device.
    QVERIFY(rig.exchange.ReadActive());
    QCOMPARE(rig.states(), QList<State>{State::Reading});
    QVERIFY(rig.waitFinished());

    const Outcome outcome = rig.outcome();
    QCOMPARE(rig.finished.count(), 1);
    QCOMPARE(outcome.kind, Kind::Done);
    QCOMPARE(outcome.task, Task::Readout);
    QCOMPARE(outcome.text, QString("Daten erfolgreich gelesen"));
    QCOMPARE(outcome.cellsDone, 128);
    QCOMPARE(rig.EDATA, cells);
    // The exchange keeps the cells it received in a buffer of its own besides the caller's image.
    // After a complete read-out the two are equal; after a failed one the image keeps its old
    // content.
    QCOMPARE(rig.exchange.RXTXData(), cells);
    QCOMPARE(int(rig.EDATA[5]), 200);
    QCOMPARE(rig.port.sent(), readRequests(128));
    checkProgress(rig.progress(), kReadCellCount);
    QCOMPARE(rig.states(), (QList<State>{State::Reading, State::Idle}));
    QVERIFY(rig.idle());
    // The counter stands at the cell awaited, which after the last answer is one past the end. It
    // keeps that value while idle, and bytesWhileIdleAreDropped() relies on it.
    QCOMPARE(int(rig.exchange.CellCounter()), 128);
    // A finished exchange leaves the port open. A cancel or the loss of the port closes it, as
    // later tests check.
    QVERIFY(rig.port.isOpen());

    // Every answer on the line, tagged with the cell it answered.
    QList<Traffic> answers;
    for (const Traffic &t : rig.lineTraffic()) {
        if (t.direction == Traffic::Direction::Rx)
            answers << t;
    }
    QCOMPARE(answers.size(), 128);
    // The requests are in the traffic too, hence the filter above. Among the answers alone,
    // position and cell number agree because cells are asked in order from 0.
    QCOMPARE(answers.at(5).cell, 5);
    QCOMPARE(int(answers.at(5).byte), 200);
    QCOMPARE(answers.at(127).task, std::optional<Task>(Task::Readout));
    QVERIFY(rig.lineTraffic().first().at <= rig.lineTraffic().last().at);
}

void TestExchange::programmingWritesImage_data()
{
    QTest::addColumn<int>("wrongEcho");
    QTest::addColumn<int>("answerDelayMs");
    QTest::newRow("clean line") << -1 << 0;
    // The device answers cell 10 first with a wrong byte and then with the right one. The exchange
    // must keep waiting after the wrong echo and accept the second byte; without the second byte
    // the same fault ends in a time-out, as in failures_data().
    QTest::newRow("wrong echo, right byte behind it") << 10 << 0;
    // Slow answers: the whole exchange outlasts the reply time-out.
    QTest::newRow("answers 2 ms apart") << -1 << 2;
}

void TestExchange::programmingWritesImage()
{
    QFETCH(int, wrongEcho);
    QFETCH(int, answerDelayMs);
    const CellImage before = pattern(99);
    sim::Faults faults;
    faults.wrongEcho = wrongEcho;
    faults.thenRight = true;
    FakePort::Script script = deviceWith(before, faults);
    // With 2 ms per answer, 126 answers take at least 252 ms, well beyond the rig's 100 ms. The
    // row passes only if the reply time-out starts anew for each request.
    script.answerDelayMs = answerDelayMs;
    FakeRig rig(script);
    // A value other than 100, so that the check on cell 60 below proves that the start has
    // overwritten it.
    rig.EDATA[60] = 7;

    rig.exchange.startProgramming();
    QVERIFY(rig.exchange.ProgActive());
    QVERIFY(rig.waitFinished());

    QCOMPARE(rig.outcome().kind, Kind::Done);
    QCOMPARE(rig.outcome().task, Task::Programming);
    QCOMPARE(rig.outcome().text, QString("Daten erfolgreich programmiert"));
    QCOMPARE(rig.outcome().cellsDone, 126);
    // startProgramming() puts 100, 100 and 35 into cells 60 to 62 of the caller's image itself,
    // not only into what it sends. The tests that compare images after a programming have to allow
    // for these three cells.
    QCOMPARE(int(rig.EDATA[60]), 100);
    QCOMPARE(int(rig.EDATA[61]), 100);
    QCOMPARE(int(rig.EDATA[62]), 35);
    // Comparing against the image afterwards works because nobody edits it in this test. In the
    // row with the wrong echo it also proves that the write for cell 10 was not sent a second
    // time.
    QCOMPARE(rig.port.sent(), writeRequests(rig.EDATA, 126));
    CellImage expected = rig.EDATA;
    // Programming ends with cell 125, so the last two cells keep what the device held before: 153
    // and 190 from pattern(99).
    expected[126] = before[126];
    expected[127] = before[127];
    QCOMPARE(rig.port.cells(), expected);
    checkProgress(rig.progress(), kProgramCellCount);
    QVERIFY(rig.idle());
}

// Edits while the programming runs do not mix into what is sent: the device gets the image
// of the start, and the result says when the image shown is no longer that one.
void TestExchange::imageChangedDuringProgramming_data()
{
    QTest::addColumn<int>("cell"); // changed once cell 10 is confirmed
    QTest::addColumn<QString>("text");
    QTest::newRow("a cell not yet sent")
        << 50
        << "Daten erfolgreich programmiert (Stand vom Start; die Anzeige wurde seither "
           "geändert)";
    QTest::newRow("a cell already sent")
        << 3
        << "Daten erfolgreich programmiert (Stand vom Start; die Anzeige wurde seither "
           "geändert)";
    // Cells 126 and 127 are never sent: the device holds the image as shown.
    QTest::newRow("the firmware's cell") << 127 << "Daten erfolgreich programmiert";
}

void TestExchange::imageChangedDuringProgramming()
{
    QFETCH(int, cell);
    QFETCH(QString, text);
    const CellImage device = pattern(99);
    FakeRig rig(deviceWith(device));
    // The edit comes from inside progressChanged, in the middle of the exchange. With the counter
    // at 10, cell 3 has long been confirmed and cell 50 is still to be sent; each counter value is
    // reported once, so the cell changes once.
    connect(&rig.exchange, &Exchange::progressChanged, this, [&] {
        if (rig.exchange.CellCounter() == 10)
            rig.EDATA[cell] = std::uint8_t(rig.EDATA[cell] + 1);
    });
    rig.exchange.startProgramming();
    // Copied after the start, so that it includes the values the start puts into cells 60 to 62,
    // and before the event loop runs, so that the edit at cell 10 cannot be in it yet.
    const CellImage atStart = rig.EDATA;
    QVERIFY(rig.waitFinished());

    QCOMPARE(rig.outcome().kind, Kind::Done);
    QCOMPARE(rig.outcome().text, text);
    // The edit must survive in the image shown: cell 50 goes from 69 to 70 and is not set back to
    // what was sent. The mask repeats the wrap from 255 to 0 of an eight-bit cell.
    QCOMPARE(int(rig.EDATA[cell]), (atStart[cell] + 1) & 0xFF);
    QCOMPARE(rig.port.sent(), writeRequests(atStart, 126));
    CellImage expected = atStart;
    expected[126] = device[126];
    expected[127] = device[127];
    QCOMPARE(rig.port.cells(), expected);
}

void TestExchange::failures_data()
{
    // How the device or the line fails: "silent", "stop after N", "wrong echo at N",
    // "lost after N" (the port goes away right after answering cell N), "lost while sending
    // N" (while handing over the Nth byte), "send N fails" (the Nth byte handed to the line
    // fails).
    QTest::addColumn<bool>("programming");
    QTest::addColumn<QString>("fault");
    // The number means different things: a cell number, from 0, for the faults of the device and
    // for the loss after an answer, but a count of bytes handed over, from 1, for the two faults
    // while sending. Rows that need no number have 0 here.
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lineDetail");
    // Appended when the very first cell fails, that is when nothing has been answered at all. From
    // cell 1 on, the expected texts come without this hint.
    const QString check = QStringLiteral("    ! Verbindung prüfen !");
    const int timedOut = int(Kind::TimedOut);
    const int lost = int(Kind::PortLost);
    QTest::newRow("silent, read-out")
        << false << "silent" << 0 << timedOut << 0 << "Übertragungsfehler bei Byte 0" + check
        << "keine Antwort auf E3 00";
    QTest::newRow("silent, programming")
        << true << "silent" << 0 << timedOut << 0 << "Übertragungsfehler bei Byte 0" + check
        << "keine Antwort auf E4 00 0B";
    // Cells 0 to 57 are answered, so the request left open is the one for cell 58, which is 3A in
    // hexadecimal.
    QTest::newRow("read-out stops after 57")
        << false << "stop after" << 57 << timedOut << 58 << "Übertragungsfehler bei Byte 58"
        << "keine Antwort auf E3 3A";
    // A single wrong echo is no line fault: the exchange goes on waiting for the right byte and
    // ends by time-out. The detail then names both bytes, the echo received and the value 7D that
    // cell 10 should have returned.
    QTest::newRow("wrong echo at 10")
        << true << "wrong echo at" << 10 << timedOut << 10 << "Übertragungsfehler bei Byte 10"
        << "Echo 7E statt 7D auf E4 0A 7D";
    QTest::newRow("port lost after 20, read-out")
        << false << "lost after" << 20 << lost << 21 << "Übertragungsfehler bei Byte 21"
        << "Adapter oder Kabel abgezogen, keine Antwort auf E3 15";
    // Cell 0 is confirmed before the loss, so the open request is the write of 1 * 37 + 11 = 48,
    // hexadecimal 30, into cell 1.
    QTest::newRow("port lost after 0, programming")
        << true << "lost after" << 0 << lost << 1 << "Übertragungsfehler bei Byte 1"
        << "Adapter oder Kabel abgezogen, keine Antwort auf E4 01 30";
    // Lead-in 1..4, E3 00 5..6, E3 01 7..8: the port goes away while a request is sent.
    QTest::newRow("port lost while sending the first request")
        << false << "lost while sending" << 6 << lost << 0
        << "Übertragungsfehler bei Byte 0" + check
        << "Adapter oder Kabel abgezogen, keine Antwort auf E3 00";
    QTest::newRow("port lost while sending a request")
        << false << "lost while sending" << 8 << lost << 1 << "Übertragungsfehler bei Byte 1"
        << "Adapter oder Kabel abgezogen, keine Antwort auf E3 01";
    // Lead-in 1..4, E3 00 5..6, E3 01 7..8, E3 02 9..10: the request for cell 2 fails.
    QTest::newRow("send fails mid-exchange")
        << false << "send fails" << 10 << timedOut << 2 << "Übertragungsfehler bei Byte 2"
        << "keine Antwort auf E3 02 (Senden gescheitert, Fehler 5)";
    // A device sends one byte per request. The scripted line hands the echo over byte by
    // byte, as a real one at 19200 baud: it shows once the second request comes back too.
    const int lineFault = int(Kind::LineFault);
    QTest::newRow("loopback, read-out")
        << false << "loopback" << 0 << lineFault << 0 << "Übertragungsfehler bei Byte 0" + check
        << "Echo der Anfrage 00 00 00 00 E3 00 statt einer Antwort";
    QTest::newRow("loopback, programming")
        << true << "loopback" << 0 << lineFault << 0 << "Übertragungsfehler bei Byte 0" + check
        << "Echo der Anfrage 00 00 00 00 E4 00 0B statt einer Antwort";
    // The device holds pattern(5), so the right answer for cell 20 is (20 * 37 + 5) & 0xFF = E9.
    // Even though the first byte is right, the exchange ends at this cell and does not count it as
    // done.
    QTest::newRow("a second byte for cell 20, read-out")
        << false << "extra byte at" << 20 << lineFault << 20 << "Übertragungsfehler bei Byte 20"
        << "2 Bytes statt einer Antwort auf E3 14: E9 16";
    QTest::newRow("a second byte for cell 10, programming")
        << true << "extra byte at" << 10 << lineFault << 10 << "Übertragungsfehler bei Byte 10"
        << "2 Bytes statt einer Antwort auf E4 0A 7D: 7D 82";
    // The two bytes wait on the port when it is opened. They come before any answer is possible
    // and are reported as data nobody asked for, not as the answer for cell 0.
    QTest::newRow("noise before the first request")
        << false << "noise" << 0 << lineFault << 0 << "Übertragungsfehler bei Byte 0" + check
        << "Daten ohne Anfrage: FF 13";
}

void TestExchange::failures()
{
    QFETCH(bool, programming);
    QFETCH(QString, fault);
    QFETCH(int, at);
    QFETCH(int, kind);
    QFETCH(int, cell);
    QFETCH(QString, text);
    QFETCH(QString, lineDetail);
    FakePort::Script script = deviceWith(pattern(5));
    // The fault's words become settings of the script, one per row. Faults tied to a cell are
    // switched off with -1, because cell 0 is a valid place for them; those counted in bytes are
    // switched off with 0, because their count begins at 1.
    script.faults.silent = fault == "silent";
    script.faults.stopAfter = fault == "stop after" ? at : -1;
    script.faults.wrongEcho = fault == "wrong echo at" ? at : -1;
    script.lostAfter = fault == "lost after" ? at : -1;
    script.failTransmit = fault == "send fails" ? at : 0;
    script.loseAtTransmit = fault == "lost while sending" ? at : 0;
    script.faults.loopback = fault == "loopback";
    script.faults.extraByte = fault == "extra byte at" ? at : -1;
    if (fault == "noise")
        script.waitingAtOpen = QByteArray::fromHex("FF13");
    // Set in every row, but it shows only where a send fails: there it becomes the error number 5
    // in the detail.
    script.transmitErrno = 5;
    FakeRig rig(script);
    // What the image must hold after the failure. A failed read-out leaves it as it was, although
    // cells have been received, while a programming has already put its three fixed values into it
    // at the start.
    CellImage expected = rig.EDATA;
    if (programming) {
        expected[60] = 100;
        expected[61] = 100;
        expected[62] = 35;
    }
    BeepCounter beeps;

    programming ? rig.exchange.startProgramming() : rig.exchange.startReadout();
    QVERIFY(rig.waitFinished());

    const Outcome outcome = rig.outcome();
    QCOMPARE(rig.finished.count(), 1);
    QCOMPARE(int(outcome.kind), kind);
    QCOMPARE(outcome.cell, cell);
    // Cells are handled in order from 0, so the number of the cell that failed is also the number
    // of cells completed before it.
    QCOMPARE(outcome.cellsDone, cell);
    QCOMPARE(outcome.text, text);
    QCOMPARE(outcome.lineDetail(), lineDetail);
    // The status text stays that of a missing answer; its detail says the port went away.
    QCOMPARE(outcome.detail, kind == int(Kind::PortLost) ? portLostDetail() : QString());
    QCOMPARE(beeps.count(), 0); // the front end decides about sounds
    QCOMPARE(rig.EDATA, expected);
    QVERIFY(rig.idle());
    // After a time-out or a line fault the port stays open. Only the loss of the port closes it.
    QCOMPARE(rig.port.isOpen(), kind != int(Kind::PortLost));
}

void TestExchange::replyTimeoutCountsFromLastRequest()
{
    // 58 answers 3 ms apart outlast a 100 ms time-out: it must count from the last
    // request, not from the start. The default is one second.
    sim::Faults faults;
    // The last cell answered is 57, so the exchange waits in vain for cell 58. By then at least 58
    // * 3 = 174 ms have passed since the start.
    faults.stopAfter = 57;
    FakePort::Script script = deviceWith(pattern(5), faults);
    script.answerDelayMs = 3;
    FakeRig rig(script);
    QCOMPARE(rig.exchange.replyTimeout(), kShortTimeout);
    // A second exchange, built on the same port just to read its default and never started. It is
    // gone at the end of the statement, before the exchange under test begins.
    QCOMPARE(Exchange(rig.port, rig.EDATA).replyTimeout(), 1000ms);
    QElapsedTimer sinceLastAnswer;
    // Restarted by each progress signal, so that in the end the clock runs from the answer for
    // cell 57. The elapsed time is then the wait for cell 58 alone.
    connect(&rig.exchange, &Exchange::progressChanged, this, [&] { sinceLastAnswer.start(); });

    rig.exchange.startReadout();
    QVERIFY(rig.waitFinished());

    QCOMPARE(rig.outcome().kind, Kind::TimedOut);
    QCOMPARE(rig.outcome().cell, 58);
    QVERIFY2(sinceLastAnswer.elapsed() >= 100,
             qPrintable(QString::number(sinceLastAnswer.elapsed())));
}

void TestExchange::portThatCannotBeOpened_data()
{
    QTest::addColumn<bool>("programming");
    QTest::newRow("read-out") << false;
    QTest::newRow("programming") << true;
}

void TestExchange::portThatCannotBeOpened()
{
    QFETCH(bool, programming);
    FakePort::Script script;
    script.refuseOpen = PortError::NotFound;
    FakeRig rig(script);
    rig.port.setPort("ttyGone");
    // Had the programming begun, this cell would hold 100. That it is still 7 afterwards shows
    // that a refused open leaves the image alone, including the values a start normally sets.
    rig.EDATA[60] = 7;
    const CellImage before = rig.EDATA;

    programming ? rig.exchange.startProgramming() : rig.exchange.startReadout();

    // The refusal is reported before the start returns, so there is no wait here. A caller must
    // have its slot connected before it calls the start.
    QCOMPARE(rig.finished.count(), 1); // inside the call
    const Outcome outcome = rig.outcome();
    QCOMPARE(outcome.kind, Kind::OpenFailed);
    QCOMPARE(outcome.text,
             QString(" Schnittstelle ttyGone kann nicht geöffnet werden: nicht vorhanden"));
    QCOMPARE(outcome.detail, QString("scripted refusal"));
    QCOMPARE(outcome.open.error, PortError::NotFound);
    QCOMPARE(rig.EDATA, before);
    QVERIFY(rig.stateChanges.isEmpty());
    QVERIFY(rig.percents.isEmpty());
    QVERIFY(rig.port.sent().isEmpty());
    QVERIFY(rig.idle());
}

void TestExchange::sendFailureAtStart_data()
{
    QTest::addColumn<bool>("programming");
    // The bytes are counted over the lead-in and the first request: 1 to 4 are the zeros, 5 is E4,
    // 6 the cell number and 7 the value.
    QTest::addColumn<int>("failing"); // the byte handed over that fails, from 1
    QTest::newRow("first lead-in byte, read-out") << false << 1;
    QTest::newRow("request, programming") << true << 5;
    QTest::newRow("value of the first write") << true << 7;
}

void TestExchange::sendFailureAtStart()
{
    QFETCH(bool, programming);
    QFETCH(int, failing);
    FakePort::Script script = deviceWith(pattern(1));
    script.failTransmit = failing;
    script.transmitErrno = 5;
    FakeRig rig(script);

    programming ? rig.exchange.startProgramming() : rig.exchange.startReadout();

    QCOMPARE(rig.finished.count(), 1);
    // A send that fails inside the start is a kind of its own, with the error number in the text.
    // Later in the exchange a failed send ends as a time-out instead, see the row "send fails
    // mid-exchange" in failures_data().
    QCOMPARE(rig.outcome().kind, Kind::SendFailed);
    QCOMPARE(rig.outcome().text, QString("TransmitCommChar function failed (Error: 5)"));
    QCOMPARE(rig.outcome().errorNumber, 5);
    QCOMPARE(rig.port.sent().size(), failing - 1);
    // The exchange never ran: nobody heard of a state or a progress, no timer waits.
    QVERIFY(rig.stateChanges.isEmpty());
    QVERIFY(rig.percents.isEmpty());
    QVERIFY(rig.idle());
    // Waits 20 ms beyond the reply time-out. A timer left over from the failed start would fire in
    // this time and raise a second finished.
    QTest::qWait(kShortTimeout.count() + 20);
    QCOMPARE(rig.finished.count(), 1);
}

void TestExchange::bytesWhileIdleAreDropped()
{
    FakeRig rig(deviceWith(pattern(3)));
    rig.exchange.startReadout();
    QVERIFY(rig.waitFinished());
    const CellImage image = rig.EDATA;
    const CellImage received = rig.exchange.RXTXData();
    const int progress = rig.percents.count();

    // The bytes arrive after the read-out has ended, and they look like requests for cells 3 and
    // 4.
    rig.port.deliver(QByteArray::fromHex("E303E304"));

    // The bytes are taken off the port and dropped. Left waiting, they would be the first thing
    // the next exchange reads.
    QCOMPARE(rig.port.bytesWaiting(), qint64(0));
    QCOMPARE(rig.finished.count(), 1);
    QCOMPARE(rig.percents.count(), progress);
    QCOMPARE(int(rig.exchange.CellCounter()), 128);
    QCOMPARE(rig.EDATA, image);
    QCOMPARE(rig.exchange.RXTXData(), received);
    // Still on the line for whoever follows it, belonging to no exchange.
    const Traffic last = rig.lineTraffic().last();
    QCOMPARE(int(last.byte), 0x04);
    QVERIFY(!last.task.has_value());
    QVERIFY(rig.idle());
}

void TestExchange::failedOrEmptyReadStoresNothing()
{
    FakePort::Script script;
    // A silent device keeps the exchange waiting for cell 0, so that the only receive signals are
    // those the test emits by hand.
    script.faults.silent = true;
    FakeRig rig(script);
    BeepCounter beeps;
    QSignalSpy failures(&rig.exchange, &Exchange::receiveFailed);
    rig.exchange.startReadout();

    // A receive signal without data is no error: it neither reports a failure nor moves the
    // counter.
    emit rig.port.rxChar(2); // announced, but nothing to take
    QCOMPARE(failures.count(), 0);
    rig.port.failNextRead();
    emit rig.port.rxChar(1); // the read fails: said once, nothing stored
    QCOMPARE(failures.count(), 1);
    QCOMPARE(beeps.count(), 0); // the front end decides about sounds

    QVERIFY(rig.exchange.ReadActive());
    QCOMPARE(int(rig.exchange.CellCounter()), 0);
    QCOMPARE(rig.exchange.RXTXData(), CellImage{});
    // The one value is the 0 of the start. After the failed read the exchange is still waiting for
    // cell 0, and the reply time-out ends it as if no byte had come.
    QCOMPARE(rig.percents.count(), 1);
    QVERIFY(rig.waitFinished());
    QCOMPARE(rig.outcome().kind, Kind::TimedOut);
}

void TestExchange::newStartEndsRunningExchange()
{
    // Even device cells and an odd image cell 0: a late read answer cannot pass for the
    // first echo of the programming.
    CellImage cells;
    for (int i = 0; i < kCellCount; ++i)
        cells[i] = static_cast<std::uint8_t>(2 * i);
    FakePort::Script script = deviceWith(cells);
    FakeRig rig(script);
    rig.EDATA[0] = 1;

    rig.exchange.startReadout();
    // The start's 0 has been emitted before the first wait, so each wait needs a new answer: at
    // least two cells are read when the second start comes.
    QVERIFY(rig.percents.wait(kWaitMs) && rig.percents.wait(kWaitMs));
    // Taken before the next start, which begins counting from 0 again.
    const int cellsRead = rig.exchange.CellCounter();
    rig.exchange.startProgramming();

    // The running read-out is reported as cancelled inside the call of the new start. A listener
    // therefore gets its result, and the state Idle, before the programming announces itself.
    QCOMPARE(rig.finished.count(), 1);
    QCOMPARE(rig.outcome().kind, Kind::Cancelled);
    QCOMPARE(rig.outcome().task, Task::Readout);
    QCOMPARE(rig.outcome().cell, cellsRead);
    QVERIFY(rig.exchange.ProgActive());
    QCOMPARE(rig.states(), (QList<State>{State::Reading, State::Idle, State::Programming}));
    // Waits on the spy directly. waitFinished() would return at once, because the cancelled
    // read-out is already recorded.
    QVERIFY(rig.finished.wait(kWaitMs));

    QCOMPARE(rig.outcome().kind, Kind::Done);
    QCOMPARE(rig.outcome().task, Task::Programming);
    // The second start opens the port anew and does not go on with the connection of the read-out
    // it ended.
    QCOMPARE(rig.port.opens(), 2);
    CellImage expected = rig.EDATA;
    expected[126] = cells[126];
    expected[127] = cells[127];
    QCOMPARE(rig.port.cells(), expected);
    QVERIFY(rig.idle());
}

void TestExchange::portNameChangedDuringExchange()
{
    FakePort::Script script = deviceWith(pattern(3));
    // The delay leaves a request unanswered at the moment the name changes. Its answer belongs to
    // the old connection and never arrives.
    script.answerDelayMs = 1;
    FakeRig rig(script);
    const CellImage before = rig.EDATA;

    rig.exchange.startReadout();
    QVERIFY(rig.percents.wait(kWaitMs) && rig.percents.wait(kWaitMs));
    // The port reopens under the new name: the answer in flight is lost.
    QVERIFY(rig.port.setPort("COM2").ok());
    // The cell whose answer was lost. The request is not repeated after the reopening, so the
    // time-out must name exactly this cell, and the cells read before it do not get into the
    // image.
    const int awaited = rig.exchange.CellCounter();
    QVERIFY(rig.waitFinished());

    QCOMPARE(rig.outcome().kind, Kind::TimedOut);
    QCOMPARE(rig.outcome().cell, awaited);
    QCOMPARE(rig.EDATA, before);
    QCOMPARE(rig.port.port(), QString("COM2"));
    QVERIFY(rig.port.isOpen());
}

void TestExchange::cancel_data()
{
    QTest::addColumn<bool>("programming");
    QTest::addColumn<int>("answered");
    QTest::addColumn<QString>("text");
    // The write for the cell awaited has gone out: the device may hold it already.
    QTest::newRow("programming after 58 cells")
        << true << 58
        << "abgebrochen bei Zelle 58; Zellen 0 bis 57 sind programmiert, Zelle 58 vielleicht "
           "(Schreiben gesendet, Echo nicht abgewartet)";
    QTest::newRow("programming before any answer")
        << true << 0
        << "abgebrochen bei Zelle 0; keine Zelle ist sicher programmiert, Zelle 0 vielleicht "
           "(Schreiben gesendet, Echo nicht abgewartet)";
    QTest::newRow("read-out after 3 cells") << false << 3 << "abgebrochen bei Zelle 3";
}

void TestExchange::cancel()
{
    QFETCH(bool, programming);
    QFETCH(int, answered);
    QFETCH(QString, text);
    sim::Faults faults;
    // The last cell the device answers, 57 for 58 answers. With no answers this would give -1,
    // which means no fault at all, so that row needs the silent device instead.
    faults.stopAfter = answered - 1;
    faults.silent = answered == 0;
    FakeRig rig(deviceWith(pattern(2), faults));
    // Long enough that the time-out cannot end the exchange while the test is still waiting for
    // the counter.
    rig.exchange.setReplyTimeout(1000ms);
    const CellImage before = rig.EDATA;
    programming ? rig.exchange.startProgramming() : rig.exchange.startReadout();
    // The device falls silent at this count, so the counter stays there and the cancel meets a
    // known cell, however late this loop looks at it.
    QTRY_COMPARE_WITH_TIMEOUT(int(rig.exchange.CellCounter()), answered, kWaitMs);

    rig.exchange.cancel();

    // cancel() reports its result before it returns. Unlike a completed exchange it also closes
    // the port, checked below.
    QCOMPARE(rig.finished.count(), 1);
    const Outcome outcome = rig.outcome();
    QCOMPARE(outcome.kind, Kind::Cancelled);
    QCOMPARE(outcome.cell, answered);
    QCOMPARE(outcome.cellsDone, answered);
    QCOMPARE(outcome.text, text);
    QVERIFY(rig.idle());
    QVERIFY(!rig.port.isOpen());
    if (!programming)
        QCOMPARE(rig.EDATA, before);
    // Gives events still queued the chance to raise a second finished. That the reply timer is
    // stopped has been checked by idle(), as 50 ms would be too short to see it fire.
    QTest::qWait(50);
    QCOMPARE(rig.finished.count(), 1);
}

void TestExchange::cancelWhileIdleDoesNothing()
{
    // With nothing running, a cancel emits no result and no state, so it may be called without
    // asking first.
    FakeRig rig(deviceWith(pattern(2)));
    rig.exchange.cancel();
    QVERIFY(rig.finished.isEmpty());
    QVERIFY(rig.stateChanges.isEmpty());
}

void TestExchange::outcomeDescribesLine_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("received"); // -1 none
    QTest::addColumn<int>("errorNumber");
    QTest::addColumn<QString>("detail");
    QTest::newRow("read, no answer")
        << int(Kind::TimedOut) << 0xE3 << -1 << 0 << "keine Antwort auf E3 3A";
    // A write shows its value as well, here 07, while a read has none to show: E4 3A 07 against E3
    // 3A. Cell 58 is 3A.
    QTest::newRow("write, wrong echo")
        << int(Kind::TimedOut) << 0xE4 << 0xFF << 0 << "Echo FF statt 07 auf E4 3A 07";
    QTest::newRow("request not sent") << int(Kind::TimedOut) << 0xE3 << -1 << 5
                                      << "keine Antwort auf E3 3A (Senden gescheitert, Fehler 5)";
    // A successful outcome has no detail, although it still carries the last request.
    QTest::newRow("done") << int(Kind::Done) << 0xE3 << -1 << 0 << "";
}

void TestExchange::outcomeDescribesLine()
{
    QFETCH(int, kind);
    QFETCH(int, command);
    QFETCH(int, received);
    QFETCH(int, errorNumber);
    QFETCH(QString, detail);
    Outcome outcome;
    outcome.kind = Outcome::Kind(kind);
    // Built by hand, without an exchange, to try the wording alone: cell 58 and value 7 in all
    // rows.
    outcome.awaited = Request{std::uint8_t(command), 58, 7};
    // Without a byte the field stays unset, which the text tells apart from any byte received, 00
    // included.
    if (received >= 0)
        outcome.received = std::uint8_t(received);
    outcome.errorNumber = errorNumber;
    QCOMPARE(outcome.lineDetail(), detail);
}

void TestExchange::safeProgramming_data()
{
    // fault: "none", "silent", "corrupt 10", "corrupt 10 and 20" (cell 20 changed on the
    // device between programming and check), "stop after answers N", "gone at check" (the port
    // cannot be opened for the check)
    QTest::addColumn<bool>("backup");
    QTest::addColumn<QString>("backupError"); // what the writer says; empty: written
    QTest::addColumn<bool>("check");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("programmed");
    // What it did to the device, and that in words for a record.
    QTest::addColumn<int>("effect");
    QTest::addColumn<QString>("effectText");
    using E = ProgrammingEffect;
    using R = ProgrammingResult;
    const int backupStep = int(R::Step::Backup);
    const int programmingStep = int(R::Step::Programming);
    const int checkStep = int(R::Step::Check);
    // pattern(11): cell 10 holds 10 * 37 + 11 = 381 & 0xFF = 125, cell 20 holds 751 & 0xFF = 239.
    QTest::newRow("neither: just the programming")
        << false << "" << false << "none" << int(R::Kind::Done) << programmingStep
        << "Daten erfolgreich programmiert" << true << int(E::Programmed) << "";
    // The old image of the device is pattern(99), where cell 10 holds (10 * 37 + 99) & 0xFF = 213.
    // The rows in which a backup was read carry this text, whatever happened after it.
    QTest::newRow("backup, then programming")
        << true << "" << false << "none" << int(R::Kind::Done) << programmingStep
        << "Daten erfolgreich programmiert" << true << int(E::Programmed)
        << "vorher eigene Adresse 213";
    QTest::newRow("backup read times out")
        << true << "" << false << "silent" << int(R::Kind::ExchangeFailed) << backupStep
        << "Sicherung fehlgeschlagen: Übertragungsfehler bei Byte 0    ! Verbindung prüfen !"
        << false << int(E::None) << "";
    // The backup has been read but its file could not be written, and that stops everything before
    // the programming. The address is still known from the read, so it is in the text although
    // nothing was changed.
    QTest::newRow("backup file not written")
        << true << "Keine Berechtigung" << false << "none" << int(R::Kind::BackupNotWritten)
        << backupStep << "Sicherung fehlgeschlagen: Keine Berechtigung" << false << int(E::None)
        << "vorher eigene Adresse 213";
    QTest::newRow("check: all equal")
        << false << "" << true << "none" << int(R::Kind::Done) << checkStep
        << "Daten erfolgreich programmiert und geprüft" << true << int(E::Checked) << "";
    // The device echoes 125 for cell 10 but stores 126. The programming alone succeeds with such a
    // device; only the read-back shows the difference.
    QTest::newRow("check: cell 10 stored wrong")
        << false << "" << true << "corrupt 10" << int(R::Kind::Mismatch) << checkStep
        << "Prüfung: Zelle 10 erwartet 125, gelesen 126" << true << int(E::Failed)
        << "Prüfung: Zelle 10 erwartet 125, gelesen 126";
    // The text names the first differing cell and just counts the others. Cell 20, which should
    // hold 239, is set to 0 between the two steps.
    QTest::newRow("check: two cells differ")
        << false << "" << true << "corrupt 10 and 20" << int(R::Kind::Mismatch) << checkStep
        << "Prüfung: Zelle 10 erwartet 125, gelesen 126 (und 1 weitere)" << true << int(E::Failed)
        << "Prüfung: Zelle 10 erwartet 125, gelesen 126 (und 1 weitere)";
    // 126 echoes of the programming, then cells 0..24 of the read-back.
    QTest::newRow("check: read-back times out")
        << false << "" << true << "stop after answers 151" << int(R::Kind::ExchangeFailed)
        << checkStep << "Daten programmiert, Prüfung fehlgeschlagen: Übertragungsfehler bei Byte 25"
        << true << int(E::Programmed)
        << "Daten programmiert, Prüfung fehlgeschlagen: Übertragungsfehler bei Byte 25";
    QTest::newRow("check: the port is gone")
        << false << "" << true << "gone at check" << int(R::Kind::ExchangeFailed) << checkStep
        << "Daten programmiert, Prüfung fehlgeschlagen: Schnittstelle COM1 kann nicht geöffnet "
           "werden: nicht vorhanden"
        << true << int(E::Programmed)
        << "Daten programmiert, Prüfung fehlgeschlagen: Schnittstelle COM1 kann nicht geöffnet "
           "werden: nicht vorhanden";
    // Cells 0 to 39 confirmed, no answer for cell 40.
    QTest::newRow("programming: device falls silent")
        << false << "" << false << "stop after answers 40" << int(R::Kind::ExchangeFailed)
        << programmingStep << "Übertragungsfehler bei Byte 40" << true << int(E::Failed)
        << "Übertragungsfehler bei Byte 40: Zellen 0 bis 39 neu, Zelle 40 ungewiss, die übrigen "
           "alt";
    QTest::newRow("backup, programming and check")
        << true << "" << true << "none" << int(R::Kind::Done) << checkStep
        << "Daten erfolgreich programmiert und geprüft" << true << int(E::Checked)
        << "vorher eigene Adresse 213";
}

void TestExchange::safeProgramming()
{
    QFETCH(bool, backup);
    QFETCH(QString, backupError);
    QFETCH(bool, check);
    QFETCH(QString, fault);
    QFETCH(int, kind);
    QFETCH(int, step);
    QFETCH(QString, text);
    QFETCH(bool, programmed);
    QFETCH(int, effect);
    QFETCH(QString, effectText);
    const CellImage device = pattern(99);
    FakePort::Script script = deviceWith(device);
    script.faults.silent = fault == "silent";
    // Both rows with this fault have cell 10 stored wrong. The second difference, at cell 20, is
    // made further down when the check starts.
    script.faults.corrupt = fault.startsWith("corrupt") ? 10 : -1;
    // Splits the words at the blanks and takes the one at index 3, so "stop after answers 151"
    // gives 151. This counts answers over all steps, not cells of one exchange.
    script.faults.stopAfterAnswers =
        fault.startsWith("stop after answers ") ? fault.section(' ', 3).toInt() : -1;
    FakeRig rig(script);
    SafeProgramming programming(rig.exchange, rig.EDATA);
    QSignalSpy finished(&programming, &SafeProgramming::finished);
    QSignalSpy running(&programming, &SafeProgramming::runningChanged);
    if (fault == "corrupt 10 and 20" || fault == "gone at check")
        connect(&programming, &SafeProgramming::stepStarted, this,
                [&](ProgrammingResult::Step started) {
                    // Acts as the check begins, after all cells have been programmed and before
                    // the read-back has opened the port. Earlier, the same change would disturb
                    // the programming or be overwritten by it.
                    if (started != ProgrammingResult::Step::Check)
                        return;
                    if (fault == "gone at check")
                        rig.port.setRefuseOpen(PortError::NotFound);
                    else
                        rig.port.setCell(20, 0);
                });
    std::optional<CellImage> backedUp;
    // Left empty, it means that no backup is wanted, and the step falls away; stepCount() below
    // confirms this.
    SafeProgramming::BackupWriter writer;
    if (backup)
        writer = [&](const CellImage &cells) {
            // Kept before the error is returned, so backedUp tells that the backup was read, not
            // that it was written. result.backupWritten needs both.
            backedUp = cells;
            return backupError;
        };
    CellImage expected = rig.EDATA;
    expected[60] = 100;
    expected[61] = 100;
    expected[62] = 35;

    programming.start(check, writer);
    QVERIFY(programming.isRunning());
    QCOMPARE(programming.stepCount(), 1 + int(backup) + int(check));
    QVERIFY(finished.wait(kWaitMs));

    const ProgrammingResult result = finished.first().first().value<ProgrammingResult>();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(int(result.kind), kind);
    QCOMPARE(int(result.step), step);
    QCOMPARE(result.text.trimmed(), text);
    QCOMPARE(int(result.effect()), effect);
    QCOMPARE(result.effectText(), effectText);
    // The expected count is read from the text: one further cell means two differences, a plain
    // "Prüfung:" one. The texts with "Prüfung fehlgeschlagen:" do not contain "Prüfung:" and give
    // 0, since a broken read-back compares nothing.
    QCOMPARE(result.differences.size(), text.contains("(und 1")     ? 2
                                        : text.contains("Prüfung:") ? 1
                                                                    : 0);
    QVERIFY(!programming.isRunning());
    // Once for the start and once for the end. The change from one step to the next does not show
    // as a pause.
    QCOMPARE(running.count(), 2);
    QVERIFY(rig.idle());
    // Neither the backup nor the check touch the image.
    QCOMPARE(rig.EDATA, programmed || !backup ? expected : pattern(11));
    // The writer is called unless the read itself failed, so it has also run in the row where it
    // reports an error.
    QCOMPARE(backedUp.has_value(), backup && fault != "silent");
    QCOMPARE(result.backupWritten, backedUp.has_value() && backupError.isEmpty());
    if (backedUp)
        QCOMPARE(*backedUp, device);
    // Written only once the backup is safe.
    QCOMPARE(rig.port.sent().contains(QByteArray::fromHex("E400")), programmed);
    // A run that ends at the backup must leave each cell of the device as it was.
    if (!programmed)
        QCOMPARE(rig.port.cells(), device);
}

void TestExchange::safeProgrammingCancelled_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("afterStep"); // else at cell 3 of the step
    QTest::addColumn<QString>("text");
    const int backup = int(ProgrammingResult::Step::Backup);
    const int programming = int(ProgrammingResult::Step::Programming);
    const int check = int(ProgrammingResult::Step::Check);
    QTest::newRow("during the backup")
        << backup << false << "Sicherung abgebrochen bei Zelle 3; nichts programmiert";
    // A step has just ended and the next is not under way: no exchange is running, so the text has
    // no cell to name.
    QTest::newRow("after the backup") << backup << true << "abgebrochen; nichts programmiert";
    QTest::newRow("during the programming")
        << programming << false
        << "abgebrochen bei Zelle 3; Zellen 0 bis 2 sind programmiert, Zelle 3 vielleicht "
           "(Schreiben gesendet, Echo nicht abgewartet)";
    QTest::newRow("after the programming")
        << programming << true << "Daten programmiert; Prüfung abgebrochen";
    QTest::newRow("during the check")
        << check << false << "Daten programmiert; Prüfung abgebrochen bei Zelle 3";
}

void TestExchange::safeProgrammingCancelled()
{
    QFETCH(int, step);
    QFETCH(bool, afterStep);
    QFETCH(QString, text);
    FakePort::Script script = deviceWith(pattern(99));
    script.answerDelayMs = 1;
    FakeRig rig(script);
    SafeProgramming programming(rig.exchange, rig.EDATA);
    QSignalSpy finished(&programming, &SafeProgramming::finished);
    QString foretold; // what it would say, asked right before the cancel
    // cancelText() is asked first because it is empty once nothing is running. The two texts must
    // agree, since a caller can show the first before the user decides.
    const auto cancel = [&] {
        foretold = programming.cancelText();
        programming.cancel();
    };
    // Cancels from inside the exchange's own signal, so the exchange has to bear being ended while
    // it is reporting progress. The step is compared too, because each of the three steps passes
    // cell 3.
    connect(&rig.exchange, &Exchange::progressChanged, this, [&] {
        if (!afterStep && int(programming.step()) == step && rig.exchange.CellCounter() == 3)
            cancel();
    });
    // When the exchange reports its end, step() still names the step just completed. The test for
    // ok() keeps a failed or cancelled exchange from causing another cancel.
    connect(&rig.exchange, &Exchange::finished, this, [&](const Outcome &outcome) {
        if (afterStep && int(programming.step()) == step && outcome.ok())
            cancel();
    });

    // Check on and a writer that reports success, so that all three steps would run if nobody
    // cancelled.
    programming.start(true, [](const CellImage &) { return QString(); });
    QVERIFY(finished.wait(kWaitMs));

    const ProgrammingResult result = finished.first().first().value<ProgrammingResult>();
    QCOMPARE(result.kind, ProgrammingResult::Kind::ExchangeFailed);
    // A cancel between two steps also yields a cancelled outcome, although the exchange before it
    // was completed.
    QCOMPARE(result.outcome.kind, Kind::Cancelled);
    QCOMPARE(int(result.step), step);
    QCOMPARE(result.text, text);
    QCOMPARE(foretold, text);
    QCOMPARE(programming.cancelText(), QString());
    // The port is closed where the cancel ended a running exchange. Between two steps the test
    // makes no demand on it.
    if (!afterStep)
        QVERIFY(!rig.port.isOpen());
    QVERIFY(rig.idle());
    QTest::qWait(20);
    QCOMPARE(finished.count(), 1);
}

void TestExchange::realPortReadout()
{
    const CellImage cells = pattern(3, {{5, 200}});
    SimulatorProcess sim({}, cells);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    SerialRig rig;
    rig.line.setPort(sim.terminalPath());
    // The simulator is a process of its own, which a loaded machine may hold up for longer than
    // the 100 ms set by the rig.
    rig.exchange.setReplyTimeout(1000ms);

    rig.exchange.startReadout();
    QVERIFY(rig.waitFinished());

    QCOMPARE(rig.outcome().kind, Kind::Done);
    QCOMPARE(rig.EDATA, cells);
    QCOMPARE(rig.received().size(), 128);
    QCOMPARE(quint8(rig.received().at(5)), quint8(200));
    checkProgress(rig.progress(), kReadCellCount);
    QVERIFY(rig.line.isOpen());
}

void TestExchange::realPortProgramming()
{
    const CellImage before = pattern(99);
    SimulatorProcess sim({"--wrong-echo", "10", "--then-right"}, before);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    SerialRig rig;
    rig.line.setPort(sim.terminalPath());
    rig.exchange.setReplyTimeout(1000ms);

    rig.exchange.startProgramming();
    QVERIFY(rig.waitFinished());
    QCOMPARE(rig.outcome().kind, Kind::Done);
    // The simulator is stopped before its cells are read from the dump, so the comparison sees
    // what the whole programming left behind.
    QVERIFY(sim.stop());

    const auto device = sim.dump();
    QVERIFY(device.has_value());
    CellImage expected = rig.EDATA;
    expected[126] = before[126];
    expected[127] = before[127];
    QCOMPARE(*device, expected);
    QCOMPARE(int(device->at(60)), 100);
}

void TestExchange::realPortSilentDeviceWaitsOneSecond()
{
    SimulatorProcess sim({"--silent"});
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    // Builds the port and the exchange by hand, because a rig would replace the default reply
    // time-out, which is what this test measures.
    const auto port = makeSerialPort();
    port->setPort(sim.terminalPath());
    CellImage image = pattern(1);
    Exchange exchange(*port, image); // the default reply time-out
    QSignalSpy finished(&exchange, &Exchange::finished);
    QElapsedTimer clock;
    // Started before the exchange, so the measured time includes opening the port. The upper limit
    // of 1500 ms leaves half a second for that and for a busy machine.
    clock.start();

    exchange.startReadout();
    QVERIFY(finished.wait(kWaitMs));

    QVERIFY2(clock.elapsed() >= 1000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    const Outcome outcome = finished.first().first().value<Outcome>();
    QCOMPARE(outcome.kind, Kind::TimedOut);
    QCOMPARE(outcome.text, QString("Übertragungsfehler bei Byte 0    ! Verbindung prüfen !"));
}

// A test plug on a real line: every request comes back, nothing is stored.
void TestExchange::realPortLoopback_data()
{
    QTest::addColumn<bool>("programming");
    QTest::addColumn<QString>("echo");
    QTest::newRow("read-out") << false << "00 00 00 00 E3 00";
    QTest::newRow("programming") << true << "00 00 00 00 E4 00 0B";
}

void TestExchange::realPortLoopback()
{
    QFETCH(bool, programming);
    QFETCH(QString, echo);
    SimulatorProcess sim({"--loopback"});
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    SerialRig rig;
    rig.line.setPort(sim.terminalPath());
    rig.exchange.setReplyTimeout(1000ms);
    // The echo of a write contains the very value that was written, yet it must not pass for a
    // confirmation. Besides the three cells the start sets, the image stays as it was.
    CellImage expected = rig.EDATA;
    if (programming) {
        expected[60] = 100;
        expected[61] = 100;
        expected[62] = 35;
    }

    programming ? rig.exchange.startProgramming() : rig.exchange.startReadout();
    QVERIFY(rig.waitFinished());

    const Outcome outcome = rig.outcome();
    QCOMPARE(outcome.kind, Kind::LineFault);
    QCOMPARE(outcome.text, QString("Übertragungsfehler bei Byte 0    ! Verbindung prüfen !"));
    QCOMPARE(outcome.lineDetail(), "Echo der Anfrage " + echo + " statt einer Antwort");
    QCOMPARE(rig.EDATA, expected);
}

void TestExchange::realPortVanishesAndComesBack()
{
    // The test needs a port name that it can point at a second pseudo-terminal later. Where the
    // simulator cannot make links, it is skipped.
    if (!SimulatorProcess::canLink())
        QSKIP("A port name of the test's own: under Wine tests/wine's unplug scenario "
              "plugs the simulator in again");
    QTemporaryDir dir;
    const QString link = dir.filePath("port");
    // The link keeps the port's name the same for both simulators, whatever terminal each of them
    // gets from the system.
    SimulatorProcess first({"--vanish-after", "20", "--link", link}, pattern(3));
    QVERIFY2(first.start(), qPrintable(first.errorText()));
    SerialRig rig;
    rig.line.setPort(link);
    rig.exchange.setReplyTimeout(1000ms);
    const CellImage before = rig.EDATA;
    QElapsedTimer clock;

    rig.exchange.startReadout();
    clock.start();
    QVERIFY(rig.waitFinished());

    // Ended by the loss itself, well before the one-second time-out, at the first cell
    // whose answer did not come.
    QVERIFY2(clock.elapsed() < 900, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(rig.outcome().kind, Kind::PortLost);
    // The loss can be noticed a little later than the answer that triggered it, so the cell is not
    // fixed. It is taken from the result and must match the number of answers that arrived.
    const int cell = rig.outcome().cell;
    QVERIFY(cell >= 20);
    QCOMPARE(rig.received().size(), cell);
    QCOMPARE(rig.outcome().text, QString("Übertragungsfehler bei Byte %1").arg(cell));
    QCOMPARE(rig.EDATA, before);
    QVERIFY(!rig.line.isOpen());
    // The second simulator uses the same link, so the first has to be gone before it starts.
    QVERIFY(first.waitForExit());

    const CellImage cells = pattern(77);
    SimulatorProcess second({"--link", link}, cells);
    QVERIFY2(second.start(), qPrintable(second.errorText()));
    // Without this, waitFinished() would find the result of the lost exchange and return at once.
    rig.finished.clear();
    // The same exchange and port object as before, with no new setPort(): the start alone must
    // open the port again after the loss.
    rig.exchange.startReadout();
    QVERIFY(rig.waitFinished());
    QCOMPARE(rig.outcome().kind, Kind::Done);
    QCOMPARE(rig.EDATA, cells);
}

// Runs the tests with a QCoreApplication, so no display is needed. Its event loop delivers the
// timers and queued signals the waits above depend on.
QTEST_GUILESS_MAIN(TestExchange)
#include "tst_exchange.moc"
