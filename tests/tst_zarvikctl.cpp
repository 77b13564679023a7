// End-to-end tests of the zarvikctl executable against the device simulator.

#include "ConfigImage.h"
#include "PortList.h"
#include "Rt1File.h"
#include "SimulatorProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

using namespace zarvik;

namespace {

constexpr int kRunMs = 20000;

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
    QStringList outLines() const { return out.split('\n', Qt::SkipEmptyParts); }
    QStringList errLines() const { return err.split('\n', Qt::SkipEmptyParts); }
};

Run zarvikctl(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(ZARVIKCTL_PATH), arguments);
    Run run;
    if (!process.waitForFinished(kRunMs) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// Every cell different from its neighbours; stale tool version, firmware 3.7.
CellImage pattern(int seed, std::uint8_t mode)
{
    CellImage cells;
    for (int i = 0; i < kCellCount; ++i)
        cells[i] = static_cast<std::uint8_t>(i * 37 + seed);
    cells[cell::kMode] = mode;
    cells[cell::kRelay1] = 12;
    cells[cell::kRelay2] = 7;
    cells[cell::kToolVersionMajor] = 9;
    cells[cell::kToolVersionMinor] = 9;
    cells[cell::kFirmwareMajor] = 3;
    cells[cell::kFirmwareMinor] = 7;
    return cells;
}

// What a freshly started window holds after a read-out or load of these cells.
CellImage asWindowShowsIt(CellImage cells)
{
    cells[124] = 1;
    cells[125] = 25;
    if (cells[92] != 0) {
        cells[90] = 0;
        cells[91] = 0;
    }
    return cells;
}

QByteArray fileBytes(const CellImage &cells, const QString &port)
{
    return rt1::encodeLines(rt1::buildLines(cells, port, firmwareText(cells)));
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestZarvikctl : public QObject
{
    Q_OBJECT
private slots:
    void readToFile_data();
    void readToFile();
    void readToStdout();
    void readFails_data();
    void readFails();
    void program_data();
    void program();
    void programVerify_data();
    void programVerify();
    void programSeveralAtOnce();
    void trace_data();
    void trace();
    void show_data();
    void show();
    void diff();
    void badArguments_data();
    void badArguments();
    void helpPerCommand_data();
    void helpPerCommand();
    void portsAndStableNames();

private:
    QTemporaryDir m_dir;
};

void TestZarvikctl::readToFile_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("normal mode keeps the relay cells") << 0;
    QTest::newRow("broadcast mode clears them") << 5;
}

void TestZarvikctl::readToFile()
{
    QFETCH(int, mode);
    const CellImage cells = pattern(11, std::uint8_t(mode));
    SimulatorProcess sim({}, cells);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const QString out = m_dir.filePath("read.rt1");

    const Run run = zarvikctl({"read", "--port", sim.terminalPath(), "-o", out});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.outLines().first(), QString("Daten erfolgreich gelesen"));
    QCOMPARE(readFile(out), fileBytes(asWindowShowsIt(cells), sim.terminalPath()));
    const auto lines = rt1::decodeLines(readFile(out));
    QCOMPARE(lines.at(139), QString("Firmware: 3.7"));
    QCOMPARE(lines.at(cell::kRelay1).toInt() == 0, mode != 0);
}

void TestZarvikctl::readToStdout()
{
    CellImage cells = pattern(3, 4);
    cells[cell::kReceiveFrom] = 21;
    cells[cell::kOwnAddress] = 22;
    cells[cell::kTargetAddress] = 23;
    SimulatorProcess sim({}, cells);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));

    const Run run = zarvikctl({"read", "--port", sim.terminalPath()});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err.trimmed(), QString("Daten erfolgreich gelesen"));
    const QStringList lines = run.outLines();
    for (const QString &expected :
         {QString("Schnittstelle: ") + sim.terminalPath(), QString("  A  Empfang von:    21"),
          QString("  B  eigene Adresse: 22"), QString("  C  Ziel-Adresse:   23"),
          QString("Betriebsart: Broadcastbetrieb, Wiederholungen: 4"),
          QString("Funktion Relais 1 (Zelle 90 = 0)"), QString("Version: 1.25"),
          QString("Firmware: 3.7")})
        QVERIFY2(lines.contains(expected), qPrintable(expected + " missing in:\n" + run.out));
}

void TestZarvikctl::readFails_data()
{
    QTest::addColumn<QStringList>("simOptions");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such port") << QStringList{}
                                  << "Schnittstelle /dev/zarvik-none kann nicht geöffnet werden";
    QTest::newRow("silent device")
        << QStringList{"--silent"} << "Übertragungsfehler bei Byte 0    ! Verbindung prüfen !";
    QTest::newRow("stops after 40")
        << QStringList{"--stop-after", "40"} << "Übertragungsfehler bei Byte 41";
}

void TestZarvikctl::readFails()
{
    QFETCH(QStringList, simOptions);
    QFETCH(QString, message);
    SimulatorProcess sim(simOptions, pattern(1, 0));
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const QString port = message.contains("geöffnet") ? "/dev/zarvik-none" : sim.terminalPath();
    const QString out = m_dir.filePath("failed.rt1");
    QFile::remove(out);

    const Run run = zarvikctl({"read", "--port", port, "-o", out});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    QVERIFY(!QFile::exists(out));
}

void TestZarvikctl::program_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("portFromFile");
    QTest::newRow("normal, --port") << 0 << false;
    QTest::newRow("broadcast, --port") << 8 << false;
    QTest::newRow("normal, port from line 129") << 0 << true;
}

void TestZarvikctl::program()
{
    QFETCH(int, mode);
    QFETCH(bool, portFromFile);
    const CellImage device = pattern(200, 0);
    SimulatorProcess sim({}, device);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const CellImage file = pattern(40, std::uint8_t(mode));
    const QString path = m_dir.filePath("program.rt1");
    QVERIFY(writeFile(path, fileBytes(file, portFromFile ? sim.terminalPath() : "COM4")));

    const QStringList arguments = portFromFile
                                      ? QStringList{"program", path}
                                      : QStringList{"program", "--port", sim.terminalPath(), path};
    const Run run = zarvikctl(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.outLines(), QStringList{"Daten erfolgreich programmiert"});
    QVERIFY(sim.stop());

    CellImage expected = asWindowShowsIt(file);
    expected[60] = 100;
    expected[61] = 100;
    expected[62] = 35;
    expected[126] = device[126]; // never sent
    expected[127] = device[127];
    QCOMPARE(sim.dump(), std::optional<CellImage>(expected));
}

void TestZarvikctl::programVerify_data()
{
    QTest::addColumn<QStringList>("simOptions");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("differences");
    QTest::newRow("device keeps every value") << QStringList{} << 0 << QStringList{};
    // Cell 10 of the file holds 10 * 37 + 40 = 410 & 0xFF = 154.
    QTest::newRow("device stores a wrong value for cell 10")
        << QStringList{"--corrupt", "10"} << 1
        << QStringList{"Zelle 10: erwartet 154, gelesen 155"};
}

void TestZarvikctl::programVerify()
{
    QFETCH(QStringList, simOptions);
    QFETCH(int, exitCode);
    QFETCH(QStringList, differences);
    SimulatorProcess sim(simOptions, pattern(0, 0));
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const CellImage file = pattern(40, 0);
    QCOMPARE(int(file[10]), 154);
    const QString path = m_dir.filePath("verify.rt1");
    QVERIFY(writeFile(path, fileBytes(file, "COM1")));

    const Run run = zarvikctl({"program", "--port", sim.terminalPath(), "--verify", path});
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode == 0) {
        QCOMPARE(run.outLines(), QStringList{"Daten erfolgreich programmiert und geprüft"});
        QVERIFY(run.err.isEmpty());
    } else {
        QVERIFY(run.out.isEmpty());
        QCOMPARE(run.errLines(),
                 differences + QStringList{"Prüfung fehlgeschlagen: 1 von 126 Zellen verschieden"});
    }
}

void TestZarvikctl::programSeveralAtOnce()
{
    const QList<QStringList> faults = {{}, {"--silent"}, {"--baud", "19200"}};
    std::vector<std::unique_ptr<SimulatorProcess>> sims;
    QStringList arguments{"program"};
    for (const QStringList &options : faults) {
        sims.push_back(std::make_unique<SimulatorProcess>(options, pattern(0, 0)));
        QVERIFY2(sims.back()->start(), qPrintable(sims.back()->errorText()));
        arguments << "--port" << sims.back()->terminalPath();
    }
    const CellImage file = pattern(77, 0);
    const QString path = m_dir.filePath("batch.rt1");
    QVERIFY(writeFile(path, fileBytes(file, "COM1")));

    const Run run = zarvikctl(arguments << path);
    QCOMPARE(run.exitCode, 1);
    const QString ok = QStringLiteral(": Daten erfolgreich programmiert");
    QCOMPARE(run.outLines(),
             QStringList({sims[0]->terminalPath() + ok, sims[2]->terminalPath() + ok}));
    QCOMPARE(run.errLines(),
             QStringList({sims[1]->terminalPath() +
                              ": Übertragungsfehler bei Byte 0    ! Verbindung prüfen !",
                          "1 von 3 Geräten gescheitert"}));
    for (const int i : {0, 2}) {
        QVERIFY(sims[i]->stop());
        const auto dump = sims[i]->dump();
        QVERIFY(dump.has_value());
        QCOMPARE(int(dump->at(9)), int(file[9]));
        QCOMPARE(int(dump->at(62)), 35);
        QCOMPARE(int(dump->at(125)), 25);
    }
}

void TestZarvikctl::trace_data()
{
    QTest::addColumn<bool>("programming");
    QTest::newRow("read") << false;
    QTest::newRow("program") << true;
}

void TestZarvikctl::trace()
{
    QFETCH(bool, programming);
    const CellImage device = pattern(5, 0);
    SimulatorProcess sim({}, device);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const CellImage file = asWindowShowsIt(pattern(60, 0));
    const QString path = m_dir.filePath("trace-source.rt1");
    QVERIFY(writeFile(path, fileBytes(file, "COM1")));
    const QString tracePath = m_dir.filePath("trace.txt");

    const QStringList command = programming ? QStringList{"program", path} : QStringList{"read"};
    const Run run =
        zarvikctl(command + QStringList{"--port", sim.terminalPath(), "--trace", tracePath});
    QCOMPARE(run.exitCode, 0);

    // Lead-in, then request and answer for every cell.
    QStringList expected(4, "TX 00");
    const auto hex = [](int value) {
        return QString("%1").arg(value, 2, 16, QChar('0')).toUpper();
    };
    for (int i = 0; i < (programming ? 126 : 128); ++i) {
        int value = programming ? file[i] : device[i];
        if (programming && i >= 60 && i <= 62)
            value = i == 62 ? 35 : 100;
        expected << (programming ? "TX E4" : "TX E3") << "TX " + hex(i);
        if (programming)
            expected << "TX " + hex(value);
        expected << "RX " + hex(value);
    }
    QStringList lines = QString::fromLocal8Bit(readFile(tracePath)).split('\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty() && lines.takeFirst().startsWith('#'));
    QStringList seen;
    qint64 previous = 0;
    for (const QString &line : lines) {
        const QStringList fields = line.split(' ');
        QCOMPARE(fields.size(), 4);
        bool isNumber = false;
        const qint64 us = fields[0].toLongLong(&isNumber);
        QVERIFY(isNumber && us >= previous);
        previous = us;
        QCOMPARE(fields[3], sim.terminalPath());
        seen << fields[1] + ' ' + fields[2];
    }
    QCOMPARE(seen, expected);
}

void TestZarvikctl::show_data()
{
    QTest::addColumn<QList<int>>("cellValues"); // cell, value, cell, value, ...
    QTest::addColumn<QStringList>("expected");  // consecutive lines of the output
    QTest::newRow("start values")
        << QList<int>{}
        << QStringList{"Optionen (Zelle 9 = 3)",
                       "  selbst senden: ja",
                       "  Rückmeldung erforderlich: ja",
                       "  zykl. Meldung erforderlich: nein",
                       "Zeiten",
                       "  autom. Meldeintervall B: 5 sec",
                       "  Fehlerzustand nach 1200 x 0.01 sec (12.00 sec) ohne Antwort von C",
                       "  Fehlerzustand nach 16 sec ohne Nachricht von A"};
    QTest::newRow("flags 5, longest interval")
        << QList<int>{9, 5, 63, 255, 64, 255}
        << QStringList{"  selbst senden: ja", "  Rückmeldung erforderlich: nein",
                       "  zykl. Meldung erforderlich: ja", "Zeiten",
                       "  autom. Meldeintervall B: 65535 sec"};
    QTest::newRow("system parameters")
        << QList<int>{60, 3, 62, 255}
        << QStringList{"Systemparameter", "  HF-Timeout: 3 x 0.5 ms (1.5 ms)",
                       "  nächster Versuch: 100 x 0.5 ms (50.0 ms)", "  Anzahl Versuche: 255"};
    QTest::newRow("relay 1 behaviour 2 shows like 3")
        << QList<int>{90, 2}
        << QStringList{"Funktion Relais 1 (Zelle 90 = 2)",
                       "  Betriebsart mit überwachter Funkstrecke: Fehler -> abgefallen  ;  "
                       "Empfang o.k. -> angezogen",
                       "  Tast-Funktion",
                       "  Timer Relais 1: 0 x 0.01s (0.00 sec) (nur mit Timer-Funktion)"};
    QTest::newRow("relay 1 timer in seconds")
        << QList<int>{90, 12, 65, 44, 66, 1}
        << QStringList{"Funktion Relais 1 (Zelle 90 = 12)",
                       "  Betriebsart mit überwachter Funkstrecke: keine Änderung bei Fehler "
                       "(Schaltbetrieb)",
                       "  Timer-Funktion", "  Timer Relais 1: 300 x 1sec"};
    QTest::newRow("relay 2 timer in hundredths")
        << QList<int>{91, 5, 67, 250}
        << QStringList{"Funktion Relais 2 (Zelle 91 = 5)",
                       "  Betriebsart mit überwachter Funkstrecke: Fehler -> abgefallen  ;  "
                       "Empfang o.k. -> Schaltbetrieb",
                       "  Timer-Funktion", "  Timer Relais 2: 250 x 0.01s (2.50 sec)"};
    QTest::newRow("broadcast with relay cells that a load clears")
        << QList<int>{92, 10, 90, 4, 126, 2, 127, 10}
        << QStringList{"Firmware: 2.10",
                       "Hinweis: Broadcastbetrieb - beim Laden und beim Programmieren werden "
                       "die Zellen 90 und 91 gelöscht"};
}

void TestZarvikctl::show()
{
    QFETCH(QList<int>, cellValues);
    QFETCH(QStringList, expected);
    CellImage cells;
    initdata(cells);
    for (qsizetype i = 0; i + 1 < cellValues.size(); i += 2)
        cells[cellValues[i]] = std::uint8_t(cellValues[i + 1]);
    const QString path = m_dir.filePath("show.rt1");
    QVERIFY(writeFile(path, fileBytes(cells, "/dev/ttyUSB7")));

    const Run run = zarvikctl({"show", path});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.outLines();
    QCOMPARE(lines.mid(0, 2),
             QStringList({"Datei: " + path, "Schnittstelle (Zeile 129): /dev/ttyUSB7"}));
    const qsizetype at = lines.indexOf(expected.first());
    QVERIFY2(at >= 0, qPrintable(run.out));
    QCOMPARE(lines.mid(at, expected.size()), expected);
}

void TestZarvikctl::diff()
{
    CellImage a;
    initdata(a);
    CellImage b = a;
    b[10] = 7;
    b[50] = 3;
    b[64] = 2;
    const QString pathA = m_dir.filePath("a.rt1");
    const QString pathB = m_dir.filePath("b.rt1");
    const QString pathA2 = m_dir.filePath("a2.rt1");
    QVERIFY(writeFile(pathA, fileBytes(a, "COM1")));
    QVERIFY(writeFile(pathB, fileBytes(b, "COM1")));
    // Same cells, other port name and line ends.
    QVERIFY(writeFile(pathA2, fileBytes(a, "COM2").replace("\r\n", "\n")));

    const Run differing = zarvikctl({"diff", pathA, pathB});
    QCOMPARE(differing.exitCode, 1);
    QCOMPARE(differing.outLines(),
             QStringList({"Zelle 10: 1 -> 7  (Adresse B (eigene Adresse))", "Zelle 50: 0 -> 3",
                          "Zelle 64: 0 -> 2  (autom. Meldeintervall B (sec), High-Byte)"}));

    const Run equal = zarvikctl({"diff", pathA, pathA2});
    QCOMPARE(equal.exitCode, 0);
    QVERIFY(equal.out.isEmpty());
}

void TestZarvikctl::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments"); // FILE: a good file, BAD: line 61 is no number
    QTest::addColumn<QString>("message");
    const QString load = QStringLiteral("Fehler bei \"Datei laden!\"");
    QTest::newRow("no command") << QStringList{} << "Aufruf";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << "unbekannter Befehl";
    QTest::newRow("read without port") << QStringList{"read"} << "--port";
    QTest::newRow("port without value") << QStringList{"read", "--port"} << "";
    QTest::newRow("unknown option") << QStringList{"read", "--port", "a", "--bogus"} << "bogus";
    QTest::newRow("read, two ports") << QStringList{"read", "--port", "a", "--port", "b"} << "";
    QTest::newRow("read, stray argument") << QStringList{"read", "--port", "a", "x"} << "x";
    QTest::newRow("program without file") << QStringList{"program", "--port", "a"} << "Datei";
    QTest::newRow("program, two files") << QStringList{"program", "FILE", "FILE"} << "Datei";
    QTest::newRow("program, same port twice")
        << QStringList{"program", "--port", "a", "--port", "a", "FILE"} << "mehrfach";
    QTest::newRow("program, bad file")
        << QStringList{"program", "--port", "a", "BAD"} << load + ": Zeile 61 ist keine Zahl";
    QTest::newRow("program, missing file") << QStringList{"program", "--port", "a", "NONE"} << load;
    QTest::newRow("program, no port anywhere") << QStringList{"program", "NOPORT"} << "Zeile 129";
    QTest::newRow("trace cannot be created")
        << QStringList{"read", "--port", "a", "--trace", "/nonexistent/t.txt"} << "Protokoll";
    QTest::newRow("show without file") << QStringList{"show"} << "Datei";
    QTest::newRow("diff, one file") << QStringList{"diff", "FILE"} << "Dateien";
    QTest::newRow("diff, bad file") << QStringList{"diff", "FILE", "BAD"} << load;
    QTest::newRow("ports, stray argument") << QStringList{"ports", "x"} << "x";
}

void TestZarvikctl::badArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    CellImage cells;
    initdata(cells);
    QByteArray noPort = fileBytes(cells, "");
    noPort.truncate(noPort.indexOf("freier String"));
    QStringList bad = rt1::buildLines(cells, "COM1", "0.0");
    bad[60] = "x";
    const QMap<QString, QString> files = {{"FILE", m_dir.filePath("good.rt1")},
                                          {"BAD", m_dir.filePath("bad.rt1")},
                                          {"NONE", m_dir.filePath("none.rt1")},
                                          {"NOPORT", m_dir.filePath("noport.rt1")}};
    QVERIFY(writeFile(files["FILE"], fileBytes(cells, "COM1")));
    QVERIFY(writeFile(files["BAD"], rt1::encodeLines(bad)));
    QVERIFY(writeFile(files["NOPORT"], noPort));
    for (QString &argument : arguments)
        argument = files.value(argument, argument);

    const Run run = zarvikctl(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY(!run.err.isEmpty());
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

void TestZarvikctl::helpPerCommand_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("synopsis");
    QTest::newRow("zarvikctl") << QStringList{"--help"} << "Aufruf: zarvikctl BEFEHL";
    for (const char *command : {"ports", "read", "program", "show", "diff"})
        QTest::newRow(command) << QStringList{command, "--help"}
                               << QString("Aufruf: zarvikctl ") + command + ' ';
}

void TestZarvikctl::helpPerCommand()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, synopsis);
    const Run run = zarvikctl(arguments);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(synopsis), qPrintable(run.out));
    QVERIFY(run.out.contains("Exit-Status"));
}

void TestZarvikctl::portsAndStableNames()
{
    const QString folder = m_dir.filePath("by-id");
    QVERIFY(QDir().mkpath(folder));
    const QString device = m_dir.filePath("ttyFAKE0");
    QVERIFY(writeFile(device, "x"));
    QVERIFY(QFile::link(device, folder + "/usb-FTDI_A-if00-port0"));
    QVERIFY(QFile::link(m_dir.filePath("gone"), folder + "/usb-gone"));
    QVERIFY(writeFile(folder + "/not-a-link", "x"));

    const QList<StableName> names = stableNames(folder);
    QCOMPARE(names.size(), 2);
    QCOMPARE(names[0].path, folder + "/usb-FTDI_A-if00-port0");
    QCOMPARE(names[0].target, QFileInfo(device).canonicalFilePath());
    QCOMPARE(names[1].path, folder + "/usb-gone");
    QVERIFY(names[1].target.isEmpty());

    const Run run = zarvikctl({"ports", "--by-id", folder});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.outLines();
    QVERIFY(lines.contains(names[0].path + " -> " + names[0].target));
    QVERIFY(lines.contains(names[1].path + " -> (kein Gerät)"));
    QVERIFY(!run.out.contains("not-a-link"));
    const QList<PortInfo> ports = availablePorts();
    if (ports.isEmpty())
        QCOMPARE(lines.first(), QString("Keine seriellen Schnittstellen gefunden."));
    for (const PortInfo &port : ports)
        QVERIFY(std::any_of(lines.begin(), lines.end(),
                            [&](const QString &line) { return line.startsWith(port.location); }));
}

QTEST_GUILESS_MAIN(TestZarvikctl)
#include "tst_zarvikctl.moc"
