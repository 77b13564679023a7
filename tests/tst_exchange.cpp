#include "BeepCounter.h"
#include "Exchange.h"
#include "Protocol.h"
#include "RS232.h"
#include "SimulatorProcess.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace zarvik;
using Colour = Exchange::StatusColour;

namespace {

constexpr int kExchangeMs = 5000;
const QString kTimeoutText = QStringLiteral("Übertragungsfehler bei Byte ");
const QString kCheckLine = QStringLiteral("    ! Verbindung prüfen !");

// Every cell different from its neighbours, with a 200 in cell 5.
CellImage pattern(int seed)
{
    CellImage cells;
    for (int i = 0; i < kCellCount; ++i)
        cells[i] = static_cast<std::uint8_t>(i * 37 + seed);
    cells[5] = 200;
    return cells;
}

// The window's side of an exchange: its image, the port and everything the signals say.
struct Rig
{
    explicit Rig(const QString &portName) { port.setPort(portName); }

    bool waitFinished() { return !finished.isEmpty() || finished.wait(kExchangeMs); }
    bool succeeded() const { return finished.count() == 1 && finished.first().first().toBool(); }
    QString status() const
    {
        return statuses.isEmpty() ? QString() : statuses.last().at(0).toString();
    }
    Colour colour() const { return statuses.last().at(1).value<Colour>(); }
    QStringList log() const
    {
        QStringList lines;
        for (const auto &args : logLines)
            lines << args.first().toString();
        return lines;
    }
    QList<int> progress() const
    {
        QList<int> values;
        for (const auto &args : percents)
            values << args.first().toInt();
        return values;
    }
    bool idle() const
    {
        return !exchange.ReadActive && !exchange.ProgActive && !exchange.Timer1.isActive() &&
               !buttons.isEmpty() && buttons.last().first().toBool() && !gauge.isEmpty() &&
               !gauge.last().first().toBool();
    }

    RS232 port;
    CellImage EDATA = pattern(11);
    Exchange exchange{port, EDATA};
    QSignalSpy finished{&exchange, &Exchange::finished};
    QSignalSpy statuses{&exchange, &Exchange::statusChanged};
    QSignalSpy logLines{&exchange, &Exchange::logLine};
    QSignalSpy percents{&exchange, &Exchange::progressChanged};
    QSignalSpy buttons{&exchange, &Exchange::buttonsEnabledChanged};
    QSignalSpy gauge{&exchange, &Exchange::gaugeVisibleChanged};
    QSignalSpy readout{&exchange, &Exchange::readoutCompleted};
    QSignalSpy programmed{&exchange, &Exchange::programmingCompleted};
    QSignalSpy errorBoxes{&exchange, &Exchange::errorBox};
};

// The gauge after the answers of an exchange, as the user sees it: the start's 0, then
// one value per answer. The first ten and the last three answers are fixed points.
void checkProgress(const QList<int> &progress, int answers)
{
    QCOMPARE(progress.size(), answers + 1);
    QCOMPARE(progress.first(), 0);
    QCOMPARE(progress.mid(1, 10), QList<int>({0, 1, 2, 2, 3, 4, 5, 6, 6, 7}));
    QCOMPARE(progress.mid(answers - 2), QList<int>({98, 99, 100}));
}

} // namespace

class TestExchange : public QObject
{
    Q_OBJECT
private slots:
    void readoutFillsImage();
    void programmingWritesImage_data();
    void programmingWritesImage();
    void replyTimeout_data();
    void replyTimeout();
    void portThatCannotBeOpened_data();
    void portThatCannotBeOpened();
    void bytesWhileIdleAreDropped();
    void notificationWithoutByteStoresNothing();
    void newStartAbandonsRunningExchange();
    void portNameChangedDuringExchange();
    void deviceVanishesAndComesBack();
};

void TestExchange::readoutFillsImage()
{
    const CellImage cells = pattern(3);
    SimulatorProcess sim({}, cells);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    Rig rig(sim.terminalPath());

    rig.exchange.LeseButtonClick();
    QVERIFY(rig.exchange.ReadActive);
    QCOMPARE(rig.status(), QString());
    QCOMPARE(rig.colour(), Colour::Keep);
    QVERIFY(rig.waitFinished());

    QVERIFY(rig.succeeded());
    QCOMPARE(rig.EDATA, cells);
    QStringList expectedLog;
    for (int i = 0; i < kCellCount; ++i)
        expectedLog << QString("Rx: [%1] %2").arg(i).arg(cells[i]);
    QCOMPARE(rig.log(), expectedLog);
    QCOMPARE(rig.log().at(5), QString("Rx: [5] 200"));
    checkProgress(rig.progress(), kReadCellCount);
    QCOMPARE(rig.status(), QString("Daten erfolgreich gelesen"));
    QCOMPARE(rig.colour(), Colour::Black);
    QCOMPARE(rig.buttons.count(), 2);
    QCOMPARE(rig.buttons.first().first().toBool(), false);
    QCOMPARE(rig.gauge.first().first().toBool(), true);
    QVERIFY(rig.idle());
    QCOMPARE(rig.readout.count(), 1);
    QCOMPARE(rig.programmed.count(), 0);
    QCOMPARE(int(rig.exchange.CellCounter), kReadCellCount);
    QVERIFY(rig.port.isOpen());
}

void TestExchange::programmingWritesImage_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("clean line") << QStringList{};
    QTest::newRow("wrong echo, right byte behind it")
        << QStringList{"--wrong-echo", "10", "--then-right"};
}

void TestExchange::programmingWritesImage()
{
    QFETCH(QStringList, options);
    const CellImage before = pattern(99);
    SimulatorProcess sim(options, before);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    Rig rig(sim.terminalPath());
    rig.EDATA[cell::kRadioTimeout] = 7;

    rig.exchange.ProgButtonClick();
    QVERIFY(rig.exchange.ProgActive);
    QVERIFY(rig.waitFinished());
    QVERIFY(rig.succeeded());
    QVERIFY(sim.stop());

    QCOMPARE(int(rig.EDATA[60]), 100);
    QCOMPARE(int(rig.EDATA[61]), 100);
    QCOMPARE(int(rig.EDATA[62]), 35);
    const auto device = sim.dump();
    QVERIFY(device.has_value());
    for (int i = 0; i < kProgrammedCellCount; ++i)
        QCOMPARE(int(device->at(i)), int(rig.EDATA[i]));
    QCOMPARE(device->at(126), before[126]);
    QCOMPARE(device->at(127), before[127]);
    QCOMPARE(int(device->at(5)), 200);

    checkProgress(rig.progress(), kProgramCellCount);
    QVERIFY(rig.log().isEmpty());
    QCOMPARE(rig.status(), QString("Daten erfolgreich programmiert"));
    QCOMPARE(rig.colour(), Colour::Black);
    QVERIFY(rig.idle());
    QCOMPARE(rig.programmed.count(), 1);
    QCOMPARE(rig.readout.count(), 0);
}

void TestExchange::replyTimeout_data()
{
    QTest::addColumn<bool>("programming");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("logged");
    QTest::newRow("silent, read-out")
        << false << QStringList{"--silent"} << kTimeoutText + "0" + kCheckLine << 0;
    QTest::newRow("silent, programming")
        << true << QStringList{"--silent"} << kTimeoutText + "0" + kCheckLine << 0;
    // Answers 20 ms apart: 58 of them outlast one time-out, which must count from the
    // last request and not from the start.
    QTest::newRow("stops after 57")
        << false << QStringList{"--stop-after", "57", "--delay-us", "20000"} << kTimeoutText + "58"
        << 58;
    QTest::newRow("wrong echo at 10")
        << true << QStringList{"--wrong-echo", "10"} << kTimeoutText + "10" << 0;
}

void TestExchange::replyTimeout()
{
    QFETCH(bool, programming);
    QFETCH(QStringList, options);
    QFETCH(QString, text);
    QFETCH(int, logged);
    SimulatorProcess sim(options, pattern(5));
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    Rig rig(sim.terminalPath());
    CellImage expected = rig.EDATA;
    if (programming)
        applyProgrammingStart(expected);
    BeepCounter beeps;
    QElapsedTimer sinceLastAnswer;
    connect(&rig.exchange, &Exchange::progressChanged, this, [&] { sinceLastAnswer.start(); });

    programming ? rig.exchange.ProgButtonClick() : rig.exchange.LeseButtonClick();
    QVERIFY(rig.finished.wait(kExchangeMs + 1500));

    QCOMPARE(rig.finished.first().first().toBool(), false);
    QVERIFY2(sinceLastAnswer.elapsed() >= 1000,
             qPrintable(QString::number(sinceLastAnswer.elapsed())));
    QVERIFY(sinceLastAnswer.elapsed() < 1500);
    QCOMPARE(rig.status(), text);
    QCOMPARE(rig.colour(), Colour::Red);
    QCOMPARE(beeps.count(), 1);
    QCOMPARE(rig.log().size(), logged);
    QCOMPARE(rig.EDATA, expected);
    QVERIFY(rig.idle());
    QCOMPARE(rig.readout.count() + rig.programmed.count(), 0);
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
    QTemporaryDir dir;
    const QString name = dir.filePath("ttyGone");
    Rig rig(name);
    rig.EDATA[cell::kRadioTimeout] = 7;
    const CellImage before = rig.EDATA;
    BeepCounter beeps;

    programming ? rig.exchange.ProgButtonClick() : rig.exchange.LeseButtonClick();

    QCOMPARE(rig.status(),
             " Schnittstelle " + name + " kann nicht geöffnet werden: nicht vorhanden");
    QCOMPARE(rig.colour(), Colour::Red);
    QVERIFY(!rig.statuses.last().at(2).toString().isEmpty());
    QCOMPARE(beeps.count(), 1);
    QCOMPARE(rig.EDATA, before);
    QVERIFY(rig.buttons.isEmpty());
    QVERIFY(rig.gauge.isEmpty());
    QVERIFY(!rig.exchange.ReadActive && !rig.exchange.ProgActive);
    QVERIFY(!rig.exchange.Timer1.isActive());
    QCOMPARE(rig.finished.count(), 1);
    QCOMPARE(rig.exchange.lastOpenResult().error, PortError::NotFound);
}

void TestExchange::bytesWhileIdleAreDropped()
{
    SimulatorProcess sim({}, pattern(3));
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    Rig rig(sim.terminalPath());
    rig.exchange.LeseButtonClick();
    QVERIFY(rig.waitFinished() && rig.succeeded());

    const CellImage image = rig.EDATA;
    const CellImage received = rig.exchange.RXTXData;
    const int counter = rig.exchange.CellCounter;
    const int logged = rig.logLines.count();
    const int statuses = rig.statuses.count();
    QSignalSpy rx(&rig.port, &RS232::rxChar);
    // Two answers in a row, as from a device that talks on its own.
    for (std::uint8_t byte : {CMD_READ_CELL, std::uint8_t(3), CMD_READ_CELL, std::uint8_t(4)})
        QVERIFY(rig.port.transmitChar(byte));
    QTRY_VERIFY(rx.count() >= 1 && rig.port.bytesWaiting() == 0);

    QCOMPARE(rig.logLines.count(), logged);
    QCOMPARE(rig.statuses.count(), statuses);
    QCOMPARE(int(rig.exchange.CellCounter), counter);
    QCOMPARE(rig.EDATA, image);
    QCOMPARE(rig.exchange.RXTXData, received);
    QVERIFY(rig.idle());
}

void TestExchange::notificationWithoutByteStoresNothing()
{
    SimulatorProcess sim({"--silent"});
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    Rig rig(sim.terminalPath());
    rig.exchange.RXTXData.fill(7);
    BeepCounter beeps;
    rig.exchange.LeseButtonClick();

    rig.exchange.RS232RxChar(2); // announced, but nothing to take
    QCOMPARE(beeps.count(), 0);
    rig.port.close();
    rig.exchange.RS232RxChar(1); // the read fails
    QCOMPARE(beeps.count(), 1);

    QVERIFY(rig.exchange.ReadActive);
    QCOMPARE(int(rig.exchange.CellCounter), 0);
    CellImage untouched;
    untouched.fill(7);
    QCOMPARE(rig.exchange.RXTXData, untouched);
    QVERIFY(rig.log().isEmpty());
    rig.exchange.closeport();
}

void TestExchange::newStartAbandonsRunningExchange()
{
    // Even device cells and an odd image cell 0: a late read answer cannot pass for
    // the first echo of the programming.
    CellImage cells;
    for (int i = 0; i < kCellCount; ++i)
        cells[i] = static_cast<std::uint8_t>(2 * i);
    SimulatorProcess sim({"--delay-us", "1000"}, cells);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    Rig rig(sim.terminalPath());
    rig.EDATA[0] = 1;

    rig.exchange.LeseButtonClick();
    QVERIFY(rig.logLines.wait(kExchangeMs));
    const int logged = rig.logLines.count();
    rig.exchange.ProgButtonClick();
    QVERIFY(!rig.exchange.ReadActive);
    QVERIFY(rig.exchange.ProgActive);
    QVERIFY(rig.waitFinished());

    QVERIFY(rig.succeeded());
    QCOMPARE(rig.programmed.count(), 1);
    QCOMPARE(rig.readout.count(), 0);
    QCOMPARE(rig.logLines.count(), logged);
    QCOMPARE(rig.status(), QString("Daten erfolgreich programmiert"));
    QVERIFY(rig.idle());
    QVERIFY(sim.stop());
    const auto device = sim.dump();
    QVERIFY(device.has_value());
    for (int i = 0; i < kProgrammedCellCount; ++i)
        QCOMPARE(int(device->at(i)), int(rig.EDATA[i]));
}

void TestExchange::portNameChangedDuringExchange()
{
    SimulatorProcess device({}, pattern(3));
    SimulatorProcess silent({"--silent"});
    QVERIFY2(device.start() && silent.start(), qPrintable(device.errorText() + silent.errorText()));
    Rig rig(device.terminalPath());
    const CellImage before = rig.EDATA;
    BeepCounter beeps;

    rig.exchange.LeseButtonClick();
    QVERIFY(rig.logLines.wait(kExchangeMs));
    QVERIFY(rig.port.setPort(silent.terminalPath()).ok());
    QVERIFY(rig.port.isOpen());
    const int logged = rig.logLines.count();
    QVERIFY(rig.finished.wait(kExchangeMs));

    QCOMPARE(rig.finished.first().first().toBool(), false);
    QCOMPARE(rig.logLines.count(), logged);
    QCOMPARE(rig.status(), kTimeoutText + QString::number(logged));
    QCOMPARE(rig.colour(), Colour::Red);
    QCOMPARE(beeps.count(), 1);
    QCOMPARE(rig.EDATA, before);
    QCOMPARE(rig.port.port(), silent.terminalPath());
}

void TestExchange::deviceVanishesAndComesBack()
{
    QTemporaryDir dir;
    const QString link = dir.filePath("port");
    SimulatorProcess first({"--vanish-after", "20", "--link", link}, pattern(3));
    QVERIFY2(first.start(), qPrintable(first.errorText()));
    Rig rig(link);
    const CellImage before = rig.EDATA;
    QSignalSpy lost(&rig.port, &RS232::portLost);

    rig.exchange.LeseButtonClick();
    QVERIFY(lost.wait(kExchangeMs));
    QVERIFY(!rig.port.isOpen());
    QVERIFY(rig.finished.wait(kExchangeMs));
    QCOMPARE(rig.finished.first().first().toBool(), false);
    QCOMPARE(lost.count(), 1);
    QCOMPARE(rig.status(), kTimeoutText + QString::number(rig.logLines.count()));
    QVERIFY(rig.logLines.count() >= 20);
    QCOMPARE(rig.EDATA, before);
    QVERIFY(first.waitForExit());

    const CellImage cells = pattern(77);
    SimulatorProcess second({"--link", link}, cells);
    QVERIFY2(second.start(), qPrintable(second.errorText()));
    rig.finished.clear();
    rig.exchange.LeseButtonClick();
    QVERIFY(rig.waitFinished());
    QVERIFY(rig.succeeded());
    QCOMPARE(rig.EDATA, cells);
    QCOMPARE(rig.port.port(), link);
}

QTEST_GUILESS_MAIN(TestExchange)
#include "tst_exchange.moc"
