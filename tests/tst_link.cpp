/*
 * Checks how RS232 opens, renames, reads, writes and loses a port, and how the free functions
 * beside it turn an open failure into a German reason and detail. One group of tests feeds errno
 * values, Windows codes, names and device numbers straight into those functions. The other opens
 * pseudo-terminals served by SimulatorProcess and looks at the PortResult, the signals and the
 * bytes that come back. Each _data method fills a table, and Qt Test calls the method of the same
 * name once per row. Simulators and ports are local to a test, so no open port passes from one row
 * to the next.
 */
#include "AsNobody.h"
#include "DeviceFile.h"
#include "GroupDialout.h"
#include "PortResult.h"
#include "Protocol.h"
#include "RS232.h"
#include "SimulatorProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <cerrno>
#include <unistd.h>

using namespace zarvik;

// Qt Test finds the private slots through the meta-object, which is why the class needs Q_OBJECT
// and the moc include at the end. A _data slot is tied to its test by name alone, so rename both
// together.
class TestLink : public QObject
{
    Q_OBJECT
private slots:
    void systemLocation_data();
    void systemLocation();
    void describeOpenError_data();
    void describeOpenError();
    void openErrorNumber_data();
    void openErrorNumber();
    void describeWin32OpenError_data();
    void describeWin32OpenError();
    void nameFaults_data();
    void nameFaults();
    void openFailure_data();
    void openFailure();
    void terminalsAreNoPorts_data();
    void terminalsAreNoPorts();
    void noRight_data();
    void noRight();
    void keepsGivenNameAndPassesRawBytes_data();
    void keepsGivenNameAndPassesRawBytes();
    void changeOfName_data();
    void changeOfName();
    void lostDeviceClosesPortOnce();
};

// COM1 and COM4 become /dev/ttyS with the number less one, so COM4 gives /dev/ttyS3. COM5 lies
// past the mapped range and the match is case-sensitive, so both come back unchanged, as device
// paths do.
void TestLink::systemLocation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("location");
    QTest::newRow("COM1") << "COM1"
                          << "/dev/ttyS0";
    QTest::newRow("COM4") << "COM4"
                          << "/dev/ttyS3";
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

void TestLink::describeOpenError_data()
{
    QTest::addColumn<int>("systemErrno");
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    // The enum values travel through the table as int, a type Qt's meta-type system knows without
    // any declaration; the test casts its result the same way before comparing.
    const int notFound = int(PortError::NotFound);
    const int notAPort = int(PortError::NotAPort);
    const int denied = int(PortError::AccessDenied);
    QTest::newRow("ENOENT") << ENOENT << "" << notFound << "nicht vorhanden";
    QTest::newRow("ENODEV") << ENODEV << "" << notFound << "nicht vorhanden";
    QTest::newRow("ENXIO") << ENXIO << "" << notFound << "nicht vorhanden";
    QTest::newRow("ENOTDIR") << ENOTDIR << "" << notFound << "nicht vorhanden";
    QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << "" << notFound << "nicht vorhanden";
    QTest::newRow("ELOOP") << ELOOP << "" << notFound << "nicht vorhanden";
    QTest::newRow("EISDIR") << EISDIR << "" << notAPort << "keine serielle Schnittstelle";
    QTest::newRow("ENOTTY") << ENOTTY << "" << notAPort << "keine serielle Schnittstelle";
    QTest::newRow("EACCES, dialout")
        << EACCES << "dialout" << denied << "Zugriff verweigert (Gruppe dialout nötig)";
    QTest::newRow("EACCES, uucp") << EACCES << "uucp" << denied
                                  << "Zugriff verweigert (Gruppe uucp nötig)";
    QTest::newRow("EACCES, no group") << EACCES << "" << denied << "Zugriff verweigert";
    // A group is handed in here and for EROFS, yet the reason must not name it. Among these rows
    // it is EACCES with a known group that yields the advice to join it.
    QTest::newRow("EPERM") << EPERM << "dialout" << denied << "Zugriff verweigert";
    QTest::newRow("EROFS") << EROFS << "dialout" << denied
                           << "Zugriff verweigert (schreibgeschützt)";
    QTest::newRow("EBUSY") << EBUSY << "" << int(PortError::Busy) << "belegt";
    QTest::newRow("EINVAL") << EINVAL << "" << int(PortError::InvalidName) << "ungültiger Name";
    // An errno without a reason of its own ends as Other with an empty reason. The test still
    // demands a detail, so the user is told something.
    QTest::newRow("EIO") << EIO << "" << int(PortError::Other) << "";
}

void TestLink::describeOpenError()
{
    QFETCH(int, systemErrno);
    QFETCH(QString, group);
    QFETCH(int, error);
    QFETCH(QString, reason);
    // The namespace is needed: inside this method the plain name would find the test slot itself,
    // which takes no arguments.
    const PortResult result = zarvik::describeOpenError(systemErrno, group);
    QCOMPARE(int(result.error), error);
    // Several errno values share one PortError, so the result must also carry the original number;
    // ENXIO and ENOENT are both NotFound but stay distinguishable here.
    QCOMPARE(result.errorNumber, systemErrno);
    QCOMPARE(result.reason, reason);
    QVERIFY(!result.ok());
    QVERIFY(!result.detail.isEmpty());
    // Only a missing right is mended by a group.
    QCOMPARE(result.detail.contains("Gruppe"), reason.contains("Gruppe"));
}

void TestLink::openErrorNumber_data()
{
    QTest::addColumn<int>("refusal");
    QTest::addColumn<int>("accessErrno");
    QTest::addColumn<int>("systemErrno");
    QTest::addColumn<int>("number");
    const int notFound = int(OpenRefusal::NotFound);
    const int permission = int(OpenRefusal::Permission);
    // A zero errno means the system left no number. NotFound then falls back to ENOENT and, in the
    // last row, Other to EIO; a number that is present, such as ENODEV, wins over the fallback.
    QTest::newRow("not found, no errno") << notFound << 0 << 0 << ENOENT;
    QTest::newRow("not found, ENODEV") << notFound << 0 << ENODEV << ENODEV;
    QTest::newRow("no right") << permission << EACCES << EACCES << EACCES;
    QTest::newRow("read-only") << permission << EROFS << EROFS << EROFS;
    // Permission was refused although the access check found nothing wrong (0). The cause is then
    // a lock and not a missing right, so EBUSY is reported in place of the EEXIST in systemErrno.
    QTest::newRow("locked by another program") << permission << 0 << EEXIST << EBUSY;
    QTest::newRow("not a terminal") << int(OpenRefusal::Other) << 0 << ENOTTY << ENOTTY;
    QTest::newRow("unknown") << int(OpenRefusal::Other) << 0 << 0 << EIO;
}

void TestLink::openErrorNumber()
{
    QFETCH(int, refusal);
    QFETCH(int, accessErrno);
    QFETCH(int, systemErrno);
    QFETCH(int, number);
    QCOMPARE(zarvik::openErrorNumber(OpenRefusal(refusal), accessErrno, systemErrno), number);
}

void TestLink::describeWin32OpenError_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("detail");
    const int notFound = int(PortError::NotFound);
    const int busy = int(PortError::Busy);
    const int notAPort = int(PortError::NotAPort);
    const QString missing = "Die Schnittstelle gibt es auf diesem Rechner nicht. "
                            "Ist der Adapter angeschlossen?";
    const QString held = "Ein anderes Programm benutzt die Schnittstelle gerade.";
    const QString other = "Unter diesem Namen gibt es keine serielle Schnittstelle, "
                          "sondern ein anderes Gerät.";
    QTest::newRow("file not found") << 2u << notFound << "nicht vorhanden" << missing;
    QTest::newRow("path not found") << 3u << notFound << "nicht vorhanden" << missing;
    QTest::newRow("device gone") << 55u << notFound << "nicht vorhanden" << missing;
    QTest::newRow("no such device") << 433u << notFound << "nicht vorhanden" << missing;
    QTest::newRow("device not connected") << 1167u << notFound << "nicht vorhanden" << missing;
    // Access denied counts as Busy under Windows, while EACCES on Linux gives AccessDenied. The
    // two describe functions must not be merged on the strength of the similar names.
    QTest::newRow("access denied") << 5u << busy << "belegt" << held;
    QTest::newRow("sharing violation") << 32u << busy << "belegt" << held;
    QTest::newRow("busy") << 170u << busy << "belegt" << held;
    // Not a control character: the name itself says why (nameFaults).
    QTest::newRow("invalid name") << 123u << int(PortError::InvalidName) << "ungültiger Name"
                                  << "Windows lässt diesen Namen für eine Schnittstelle nicht zu.";
    QTest::newRow("no line settings") << 1u << notAPort << "keine serielle Schnittstelle" << other;
    QTest::newRow("not supported") << 50u << notAPort << "keine serielle Schnittstelle" << other;
    // The system's text may be English (under Wine): the number instead.
    QTest::newRow("other: the number") << 1392u << int(PortError::Other) << ""
                                       << "Windows-Fehler 1392";
}

void TestLink::describeWin32OpenError()
{
    QFETCH(uint, code);
    QFETCH(int, error);
    QFETCH(QString, reason);
    QFETCH(QString, detail);
    const PortResult result = zarvik::describeWin32OpenError(code);
    QCOMPARE(int(result.error), error);
    // The code goes in unsigned and is kept as int, because PortResult has one errorNumber for
    // both systems.
    QCOMPARE(result.errorNumber, int(code));
    QCOMPARE(result.reason, reason);
    QCOMPARE(result.detail, detail);
    // Windows has no groups for a port: no Unix advice.
    QVERIFY(!result.detail.contains("Gruppe"));
}

// Why a name names no port: on every system, and where Windows allows it in no name.
void TestLink::nameFaults_data()
{
    // The two checks are independent. A line feed is a fault for nameFault on every system and
    // none for windowsNameFault, while a quotation mark is the reverse.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("windowsFault");
    const QString control = "Der Name enthält Steuerzeichen und kann keine Schnittstelle "
                            "bezeichnen.";
    QTest::newRow("COM20") << "COM20"
                           << ""
                           << "";
    // Without the C++ escapes the name is \\.\COM20. Backslashes and dots must pass both checks,
    // or no port could be given by its device path.
    QTest::newRow("a device path") << "\\\\.\\COM20"
                                   << ""
                                   << "";
    QTest::newRow("empty") << ""
                           << "Es ist kein Name angegeben."
                           << "";
    QTest::newRow("line feed") << "COM2\n" << control << "";
    // The NUL is appended as a QChar because a string literal converted to QString would end at
    // it, and the row would test plain COM2.
    QTest::newRow("NUL") << QString("COM2") + QChar(0) << control << "";
    QTest::newRow("quoted, as from a batch file")
        << "\"COM20\""
        << ""
        << "Der Name enthält Anführungszeichen (\"), die Windows in Namen nicht zulässt; "
           "gemeint ist wohl COM20.";
    // With the quotation marks taken off nothing is left to suggest, so the text gives COM3 as an
    // example instead of a name taken from the input.
    QTest::newRow("only quotes") << "\"\""
                                 << ""
                                 << "Der Name enthält Anführungszeichen (\"), die Windows in "
                                    "Namen nicht zulässt; gemeint ist wohl eine Schnittstelle "
                                    "wie COM3.";
    QTest::newRow("question mark") << "COM2?"
                                   << ""
                                   << "Der Name enthält das Zeichen ?, das Windows in Namen "
                                      "nicht zulässt.";
    QTest::newRow("star") << "COM*"
                          << ""
                          << "Der Name enthält das Zeichen *, das Windows in Namen nicht "
                             "zulässt.";
    QTest::newRow("pipe") << "COM1|COM2"
                          << ""
                          << "Der Name enthält das Zeichen |, das Windows in Namen nicht "
                             "zulässt.";
}

void TestLink::nameFaults()
{
    QFETCH(QString, name);
    QFETCH(QString, fault);
    QFETCH(QString, windowsFault);
    QCOMPARE(zarvik::nameFault(name), fault);
    // isValidPortName has to agree with nameFault alone. COM2? therefore counts as valid here,
    // although windowsNameFault objects to it.
    QCOMPARE(zarvik::isValidPortName(name), fault.isEmpty());
    QCOMPARE(zarvik::windowsNameFault(name), windowsFault);
    if (!fault.isEmpty()) {
        const PortResult refused = zarvik::describeInvalidName(fault);
        QCOMPARE(int(refused.error), int(PortError::InvalidName));
        QCOMPARE(refused.reason, QStringLiteral("ungültiger Name"));
        QCOMPARE(refused.detail, fault);
    }
}

void TestLink::openFailure_data()
{
    // The situation is a key that openFailure branches on. Only "/dev/tty" doubles as the name to
    // open, and the two busy rows are caught by the final else, so a new or misspelt key would
    // land there too.
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing" << int(PortError::NotFound) << "nicht vorhanden";
    // A file name on Linux may have 255 bytes at most, so 300 characters fail with another errno
    // than a missing file; the user is to read the same reason.
    QTest::newRow("name of 300 characters")
        << "long" << int(PortError::NotFound) << "nicht vorhanden";
    QTest::newRow("NUL in the name") << "nul" << int(PortError::InvalidName) << "ungültiger Name";
    QTest::newRow("line feed in the name")
        << "newline" << int(PortError::InvalidName) << "ungültiger Name";
    QTest::newRow("a folder") << "folder" << int(PortError::NotAPort)
                              << "keine serielle Schnittstelle";
    QTest::newRow("a regular file")
        << "file" << int(PortError::NotAPort) << "keine serielle Schnittstelle";
    QTest::newRow("held by another port") << "busy" << int(PortError::Busy) << "belegt";
    QTest::newRow("held under its real name, opened by a link")
        << "busy by link" << int(PortError::Busy) << "belegt";
    QTest::newRow("the controlling terminal")
        << "/dev/tty" << int(PortError::NotAPort) << "keine serielle Schnittstelle";
    QTest::newRow("a link to the controlling terminal")
        << "link to /dev/tty" << int(PortError::NotAPort) << "keine serielle Schnittstelle";
}

void TestLink::openFailure()
{
    QFETCH(QString, situation);
    QFETCH(int, error);
    QFETCH(QString, reason);
    SimulatorProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    // Lives at function level so that the port it holds stays open until the second open below. In
    // a narrower scope its destructor would free the port first and the busy rows would succeed.
    RS232 holder;
    // name is what the port is given, shown is what the message must print. They differ only in
    // the control character rows, where the character appears as an escape: a line feed, code 10,
    // as \x0A.
    QString name = sim.terminalPath();
    QString shown = name;
    if (situation == "missing") {
        name = shown = sim.path("no-such-tty");
    } else if (situation == "long") {
        name = shown = sim.path(QString(300, QLatin1Char('a')));
    } else if (situation == "nul" || situation == "newline") {
        const QChar control = situation == "nul" ? QChar(0) : QChar('\n');
        name = sim.terminalPath() + control + "junk";
        shown = sim.terminalPath() + (situation == "nul" ? "\\x00" : "\\x0A") + "junk";
    } else if (situation == "folder") {
        name = shown = sim.path(QString());
    } else if (situation == "file") {
        name = shown = sim.path("cells.txt");
        // The file really exists, so the open gets beyond "nicht vorhanden" and must fail for
        // being no serial port.
        QVERIFY(SimulatorProcess::writeCells(name, CellImage{}));
    } else if (situation == "/dev/tty") {
        name = shown = situation;
    } else if (situation == "link to /dev/tty") {
        name = shown = sim.path("console");
        QVERIFY(QFile::link("/dev/tty", name));
    } else {
        holder.setPort(name);
        QVERIFY(holder.open().ok());
        if (situation == "busy by link") {
            name = shown = sim.path("port");
            // The holder opened the real path and the second port gets the link. The port must be
            // recognised as busy by the device behind the name, not by comparing names.
            QVERIFY(QFile::link(sim.terminalPath(), name));
        }
    }
    RS232 port;
    port.setPort(name);
    const PortResult result = port.open();
    QCOMPARE(int(result.error), error);
    QCOMPARE(result.message, " Schnittstelle " + shown + " kann nicht geöffnet werden: " + reason);
    QVERIFY(!port.isOpen());
    // A failed open leaves the name exactly as given, control characters included, not in the
    // escaped form of the message.
    QCOMPARE(port.port(), name);
}

void TestLink::terminalsAreNoPorts_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("refused");
    // On Linux major 5 holds /dev/tty, the console and ptmx. Under major 4 the virtual consoles
    // take minors 0 to 63 and the serial ports start at 64, so the rows for 63 and 64 mark both
    // sides of that border.
    QTest::newRow("/dev/tty") << 5 << 0 << true;
    QTest::newRow("/dev/console") << 5 << 1 << true;
    QTest::newRow("/dev/ptmx") << 5 << 2 << true;
    QTest::newRow("/dev/tty0") << 4 << 0 << true;
    QTest::newRow("/dev/tty1") << 4 << 1 << true;
    QTest::newRow("/dev/tty63") << 4 << 63 << true;
    QTest::newRow("/dev/ttyS0") << 4 << 64 << false;
    QTest::newRow("/dev/ttyUSB0") << 188 << 0 << false;
    QTest::newRow("a pseudo-terminal") << 136 << 3 << false;
    QTest::newRow("the pseudo-terminal that is the controlling terminal") << 136 << 7 << true;
}

void TestLink::terminalsAreNoPorts()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(bool, refused);
    // A pseudo-terminal is normally accepted as a port; 136:7 is refused solely because it is
    // passed as the controlling terminal, while 136:3 passes.
    const DeviceNumber controlling{136, 7};
    QCOMPARE(isTerminalNotPort({quint32(major), quint32(minor)}, controlling), refused);
    // Without a controlling terminal 136:7 is a pseudo-terminal like any other, so its row cannot
    // expect a refusal. The remaining rows must give the same answer with and without one.
    if (!(major == 136 && minor == 7))
        QCOMPARE(isTerminalNotPort({quint32(major), quint32(minor)}, std::nullopt), refused);
}

void TestLink::noRight_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("reason");
    // With 0660 joining dialout would help, so the reason names the group. With 0600 the group has
    // no rights either, and naming it would send the user the wrong way.
    QTest::newRow("group dialout may") << 0660 << "Zugriff verweigert (Gruppe dialout nötig)";
    QTest::newRow("owner only") << 0600 << "Zugriff verweigert";
}

void TestLink::noRight()
{
    QFETCH(int, mode);
    QFETCH(QString, reason);
    if (::geteuid() != 0)
        QSKIP("needs root to hand the terminal to group dialout; CI runs as root");
    SimulatorProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    testsupport::handToGroupDialout(sim.terminalPath(), mode_t(mode));
    // A failed check inside a helper returns from the helper only. Without this test the method
    // would run on with a terminal whose group and mode are not as needed.
    if (QTest::currentTestFailed())
        return;

    // In a child with the rights of nobody, who is no member of dialout.
    const std::optional<QByteArray> message = runAsNobody([&] {
        RS232 port;
        port.setPort(sim.terminalPath());
        const PortResult result = port.open();
        // Only bytes come back from the child, so the error code and the UTF-8 message are joined
        // by a bar and compared as one string.
        return QByteArray::number(int(result.error)) + '|' + result.message.toUtf8();
    });
    QVERIFY(message.has_value());
    QCOMPARE(QString::fromUtf8(*message), QString::number(int(PortError::AccessDenied)) +
                                              "| Schnittstelle " + sim.terminalPath() +
                                              " kann nicht geöffnet werden: " + reason);
}

void TestLink::keepsGivenNameAndPassesRawBytes_data()
{
    QTest::addColumn<int>("pathLength");
    QTest::newRow("a link") << 0;
    QTest::newRow("a link at the end of 3785 characters") << 3785;
}

void TestLink::keepsGivenNameAndPassesRawBytes()
{
    QFETCH(int, pathLength);
    CellImage cells{};
    // 200 lies above 127, so a byte that was treated as signed or as text on its way would not
    // come back as 200.
    cells[5] = 200;
    SimulatorProcess sim({}, cells);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    QString link = sim.path("port");
    if (pathLength > 0) {
        // Folders of 200 characters, and one to make up the length.
        QString folder = QFileInfo(link).absolutePath();
        // Characters left for the last folder's name, less 1 for its slash and 5 for "/port". With
        // a start folder of 30 characters and a length of 3785 that is 3749; 18 folders of 201
        // bring it to 131, and 30 + 3618 + 1 + 131 + 5 gives 3785.
        const auto missing = [&] { return pathLength - int(folder.size()) - 1 - 5; };
        // 255 is the longest name a folder may have. A step takes 201 from at least 256, so at
        // least 55 remain and the last name is never empty.
        while (missing() > 255)
            folder += '/' + QString(200, QLatin1Char('d'));
        folder += '/' + QString(missing(), QLatin1Char('e'));
        QVERIFY(QDir().mkpath(folder));
        link = folder + "/port";
        QCOMPARE(link.size(), pathLength);
    }
    QVERIFY(QFile::link(sim.terminalPath(), link));

    RS232 port;
    // Naming a port that is closed only stores the name and succeeds; opening is a step of its
    // own.
    QVERIFY(port.setPort(link).ok());
    QVERIFY(!port.isOpen());
    const PortResult opened = port.open();
    QVERIFY2(opened.ok(), qPrintable(opened.message));
    QCOMPARE(port.port(), link);

    // The spy must exist before the request goes out, as it records only what is emitted after its
    // creation.
    QSignalSpy rx(&port, &RS232::rxChar);
    // A read request is two bytes, the command and then the cell number. The answer is the bare
    // value of the cell, here 200 from cell 5.
    QVERIFY(port.transmitChar(CMD_READ_CELL));
    QVERIFY(port.transmitChar(5));
    QVERIFY(rx.wait(2000));
    QCOMPARE(rx.first().first().toInt(), 1);
    const RS232::Received received = port.readByte();
    QVERIFY(!received.failed);
    QCOMPARE(received.byte, std::optional<std::uint8_t>(200));
    // An empty buffer is not a failure: failed stays false and there is simply no byte. After a
    // lost device the same call reports failed.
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
    // setPort reports a failed reopening with this English text and the errno, unlike open(),
    // whose message is German.
    const QString unable = QString("Unable to open com port (Error: %1)").arg(ENOENT);
    QTest::newRow("same name, open") << true << "same" << true << true << "";
    QTest::newRow("other port, open") << true << "other" << true << false << "";
    QTest::newRow("other port, closed") << false << "other" << false << false << "";
    QTest::newRow("missing port, open") << true << "missing" << false << false << unable;
    // The same missing name as in the row above gives no error here, because a closed port is not
    // opened by renaming it.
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
        // Waits until the answer has arrived but does not read it. One byte still waiting
        // afterwards means the port was never closed.
        QTRY_COMPARE(port.bytesWaiting(), qint64(1));
    }
    const PortResult result = port.setPort(name);
    QCOMPARE(result.ok(), message.isEmpty());
    QCOMPARE(result.message, message);
    // The new name is kept even when it cannot be opened. The old port is not taken up again, so a
    // failed change leaves the object closed under the new name.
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
    // A closed port refuses both directions: reading reports failed instead of "no byte yet", and
    // sending returns false.
    QVERIFY(port.readByte().failed);
    QVERIFY(!port.transmitChar(0));
}

// Signals and timers need an event loop but no window, so a QCoreApplication is enough and the
// test runs without a display.
QTEST_GUILESS_MAIN(TestLink)
#include "tst_link.moc"
