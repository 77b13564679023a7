#include "PortResult.h"
#include "Protocol.h"
#include "RS232.h"
#include "SimulatorProcess.h"

#include <QSignalSpy>
#include <QTest>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace zarvik;

class TestLink : public QObject
{
    Q_OBJECT
private slots:
    void systemLocation_data();
    void systemLocation();
    void classifyOpenFailure_data();
    void classifyOpenFailure();
    void openFailure_data();
    void openFailure();
    void keepsGivenNameAndPassesRawBytes();
    void changeOfName_data();
    void changeOfName();
    void lostDeviceClosesPortOnce();
};

void TestLink::systemLocation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("location");
#ifdef Q_OS_LINUX
    QTest::newRow("COM1") << "COM1"
                          << "/dev/ttyS0";
    QTest::newRow("COM4") << "COM4"
                          << "/dev/ttyS3";
#else
    QTest::newRow("COM1") << "COM1"
                          << "COM1";
#endif
    QTest::newRow("COM5") << "COM5"
                          << "COM5";
    QTest::newRow("lower case") << "com1"
                                << "com1";
    QTest::newRow("usb") << "/dev/ttyUSB0"
                         << "/dev/ttyUSB0";
    QTest::newRow("by-id") << "/dev/serial/by-id/usb-FTDI-if00"
                           << "/dev/serial/by-id/usb-FTDI-if00";
}

void TestLink::systemLocation()
{
    QFETCH(QString, name);
    QFETCH(QString, location);
    QCOMPARE(RS232::systemLocation(name), location);
}

void TestLink::classifyOpenFailure_data()
{
    QTest::addColumn<int>("qtError");
    QTest::addColumn<int>("accessErrno");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("errorNumber");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << int(QSerialPort::DeviceNotFoundError) << ENOENT
                             << int(PortError::NotFound) << ENOENT << "nicht vorhanden";
    QTest::newRow("no right") << int(QSerialPort::PermissionError) << EACCES
                              << int(PortError::AccessDenied) << EACCES
                              << "Zugriff verweigert (Gruppe dialout nötig)";
    QTest::newRow("held elsewhere")
        << int(QSerialPort::PermissionError) << 0 << int(PortError::Busy) << EBUSY << "belegt";
    QTest::newRow("other") << int(QSerialPort::OpenError) << 0 << int(PortError::Other) << EIO
                           << "";
}

void TestLink::classifyOpenFailure()
{
    QFETCH(int, qtError);
    QFETCH(int, accessErrno);
    QFETCH(int, error);
    QFETCH(int, errorNumber);
    QFETCH(QString, reason);
    const PortResult result = zarvik::classifyOpenFailure(QSerialPort::SerialPortError(qtError),
                                                          accessErrno, 0, "Qt's own words");
    QCOMPARE(int(result.error), error);
    QCOMPARE(result.errorNumber, errorNumber);
    QCOMPARE(result.reason, reason);
    QVERIFY(!result.ok());
    QVERIFY(!result.detail.isEmpty());
    const QString status = openFailureStatus("COM3", result);
    QCOMPARE(status, reason.isEmpty()
                         ? QString(" Schnittstelle COM3 kann nicht geöffnet werden")
                         : " Schnittstelle COM3 kann nicht geöffnet werden: " + reason);
}

void TestLink::openFailure_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing" << int(PortError::NotFound) << "nicht vorhanden";
    QTest::newRow("held by another port") << "busy" << int(PortError::Busy) << "belegt";
    QTest::newRow("no right") << "mode 000" << int(PortError::AccessDenied)
                              << "Zugriff verweigert (Gruppe dialout nötig)";
}

void TestLink::openFailure()
{
    QFETCH(QString, situation);
    QFETCH(int, error);
    QFETCH(QString, reason);
    SimulatorProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    RS232 holder;
    QString name = sim.terminalPath();
    if (situation == "missing") {
        name = sim.path("no-such-tty");
    } else if (situation == "busy") {
        holder.setPort(name);
        QVERIFY(holder.open().ok());
    } else {
        if (::geteuid() == 0)
            QSKIP("access rights do not bind root; the classification test covers this case");
        QCOMPARE(::chmod(QFile::encodeName(name).constData(), 0), 0);
    }
    RS232 port;
    port.setPort(name);
    const PortResult result = port.open();
    QCOMPARE(int(result.error), error);
    QCOMPARE(result.message, " Schnittstelle " + name + " kann nicht geöffnet werden: " + reason);
    QVERIFY(!port.isOpen());
    QCOMPARE(port.port(), name);
}

void TestLink::keepsGivenNameAndPassesRawBytes()
{
    CellImage cells{};
    cells[5] = 200;
    SimulatorProcess sim({}, cells);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const QString link = sim.path("port");
    QVERIFY(QFile::link(sim.terminalPath(), link));

    RS232 port;
    QVERIFY(port.setPort(link).ok());
    QVERIFY(!port.isOpen());
    QVERIFY(port.open().ok());
    QCOMPARE(port.port(), link);

    QSignalSpy rx(&port, &RS232::rxChar);
    QVERIFY(port.transmitChar(CMD_READ_CELL));
    QVERIFY(port.transmitChar(5));
    QVERIFY(rx.wait(2000));
    QCOMPARE(rx.first().first().toInt(), 1);
    const RS232::Received received = port.readByte();
    QVERIFY(!received.failed);
    QCOMPARE(received.byte, std::optional<std::uint8_t>(200));
    const RS232::Received nothing = port.readByte();
    QVERIFY(!nothing.failed);
    QVERIFY(!nothing.byte.has_value());
}

void TestLink::changeOfName_data()
{
    QTest::addColumn<bool>("openBefore");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("openAfter");
    QTest::addColumn<bool>("byteKept");
    QTest::addColumn<QString>("message");
    const QString unable = QString("Unable to open com port (Error: %1)").arg(ENOENT);
    QTest::newRow("same name, open") << true << "same" << true << true << "";
    QTest::newRow("other port, open") << true << "other" << true << false << "";
    QTest::newRow("other port, closed") << false << "other" << false << false << "";
    QTest::newRow("missing port, open") << true << "missing" << false << false << unable;
    QTest::newRow("missing port, closed") << false << "missing" << false << false << "";
}

void TestLink::changeOfName()
{
    QFETCH(bool, openBefore);
    QFETCH(QString, target);
    QFETCH(bool, openAfter);
    QFETCH(bool, byteKept);
    QFETCH(QString, message);
    SimulatorProcess first;
    SimulatorProcess second;
    QVERIFY2(first.start() && second.start(), qPrintable(first.errorText() + second.errorText()));
    const QString name = target == "same"    ? first.terminalPath()
                         : target == "other" ? second.terminalPath()
                                             : first.path("no-such-tty");
    RS232 port;
    port.setPort(first.terminalPath());
    if (openBefore) {
        QVERIFY(port.open().ok());
        // An answer left waiting shows whether the port was closed and opened again.
        QVERIFY(port.transmitChar(CMD_READ_CELL));
        QVERIFY(port.transmitChar(1));
        QTRY_COMPARE(port.bytesWaiting(), qint64(1));
    }
    const PortResult result = port.setPort(name);
    QCOMPARE(result.ok(), message.isEmpty());
    QCOMPARE(result.message, message);
    QCOMPARE(port.port(), name);
    QCOMPARE(port.isOpen(), openAfter);
    QCOMPARE(port.bytesWaiting(), qint64(byteKept ? 1 : 0));
}

void TestLink::lostDeviceClosesPortOnce()
{
    SimulatorProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    RS232 port;
    port.setPort(sim.terminalPath());
    QVERIFY(port.open().ok());
    QSignalSpy lost(&port, &RS232::portLost);
    QVERIFY(sim.stop());
    QVERIFY(lost.wait(2000));
    QVERIFY(!port.isOpen());
    // Once closed, the port cannot report the loss again.
    QCoreApplication::processEvents();
    QCOMPARE(lost.count(), 1);
    QVERIFY(port.readByte().failed);
    QVERIFY(!port.transmitChar(0));
}

QTEST_GUILESS_MAIN(TestLink)
#include "tst_link.moc"
