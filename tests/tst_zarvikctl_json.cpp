// zarvikctl --json: every object of every command against the schema that
// docs/zarvikctl-json.md documents (exactly its keys, each of its type), read from that file;
// the words and values as show and diff say them.

#include "PortList.h"
#include "SimulatorProcess.h"
#include "SiteCells.h"
#include "TestSupport.h"
#include "ZarvikctlRun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace ctltest;

namespace {

// Each object's keys and their types, as the document's tables give them under "### name".
using Schema = QMap<QString, QMap<QString, QString>>;

// Walks the document line by line: the last "### " heading names the object to which the table
// rows after it belong. A document that cannot be opened gives an empty schema, which
// initTestCase() turns into a failure.
Schema documentedSchema()
{
    QFile file(QStringLiteral(ZARVIK_SOURCE_DIR "/docs/zarvikctl-json.md"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A row such as "| `port` | string |" gives the key "port" and the type "string"; further
    // columns are ignored. Types may hold only lower-case letters and blanks, so an object named
    // with a capital or a digit could not be referred to from a row.
    static const QRegularExpression row(QStringLiteral("^\\| `(\\w+)` \\| ([a-z ]+) \\|"));
    Schema schema;
    QString object;
    // Rows before the first "### " heading are skipped, as no object is named yet. Headings of
    // other levels do not end an object, so a table of the same form below one would still be
    // added to the last object.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("### ")))
            object = line.mid(4).trimmed();
        else if (const auto match = row.match(line); match.hasMatch() && !object.isEmpty())
            schema[object][match.captured(1)] = match.captured(2).trimmed();
    }
    return schema;
}

// Checks `value` against `type`; every fault found is added with the path to it.
void validate(const QJsonValue &value, const QString &type, const Schema &schema,
              const QString &where, QStringList &faults, QSet<QString> &seen)
{
    // The type is one of three plain words, "array of " with another type behind it, or else the
    // name of an object in the schema. The last two call validate() again with a longer path, so
    // one call on the top object covers the whole answer.
    if (type == QLatin1String("string")) {
        if (!value.isString())
            faults << where + ": no string";
    } else if (type == QLatin1String("integer")) {
        // QJsonValue holds whole numbers as Double too. toInteger() gives 0 for a value with a
        // fraction, so 1.5 is compared with 0 and faulted, while 3 equals itself and passes.
        if (!value.isDouble() || value.toDouble() != double(value.toInteger()))
            faults << where + ": no integer";
    } else if (type == QLatin1String("boolean")) {
        if (!value.isBool())
            faults << where + ": no boolean";
    } else if (type.startsWith(QLatin1String("array of "))) {
        if (!value.isArray()) {
            faults << where + ": no array";
            // Without an array there are no elements to descend into; the one fault is enough.
            return;
        }
        const QJsonArray array = value.toArray();
        // "array of " has nine characters, so mid(9) turns "array of integer" into "integer". The
        // path grows by the index, as in "cells[1]". An empty array passes and adds nothing to
        // `seen`.
        for (qsizetype i = 0; i < array.size(); ++i)
            validate(array.at(i), type.mid(9), schema, QStringLiteral("%1[%2]").arg(where).arg(i),
                     faults, seen);
    } else if (!schema.contains(type)) {
        // A type that a row mentions but no table describes is a fault of its own, so a misspelt
        // name in the document shows up as soon as a value of that type is reached.
        faults << where + ": type not documented: " + type;
    } else if (!value.isObject()) {
        faults << where + ": no object " + type;
    } else {
        // Entered before the keys are compared: `seen` records that the object occurred, not that
        // it was free of faults. Faults fail the row in schema() itself.
        seen.insert(type);
        const QJsonObject object = value.toObject();
        const QMap<QString, QString> keys = schema.value(type);
        QStringList given = object.keys();
        given.sort();
        QStringList documented = keys.keys();
        documented.sort();
        // Both lists are sorted, so only the names count. A missing key and an undocumented one
        // both end up here, as a single fault that shows the two lists.
        if (given != documented)
            faults << QStringLiteral("%1: keys %2, documented %3")
                          .arg(where, given.join(','), documented.join(','));
        // Only documented keys that are present are descended into. A missing one has already been
        // reported above and would otherwise bring a second fault for its undefined value.
        for (auto key = keys.begin(); key != keys.end(); ++key) {
            if (object.contains(key.key()))
                validate(object.value(key.key()), key.value(), schema, where + '.' + key.key(),
                         faults, seen);
        }
    }
}

// Output that is no JSON, and JSON whose top is not an object, both give an empty object. Callers
// therefore see a failure as an empty object or as values that do not match, not as an error of
// its own.
QJsonObject parsed(const Run &run)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    return error.error == QJsonParseError::NoError ? document.object() : QJsonObject();
}

} // namespace

// Qt Test runs initTestCase() first and the slots in the order of their declaration. That order
// matters: the rows of schema() fill m_seen, which everyObjectSeen() then compares with m_schema.
// Run on its own, everyObjectSeen() finds m_seen empty and fails.
class TestZarvikctlJson : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void schema_data();
    void schema();
    void everyObjectSeen();
    void showInItsWords();
    void diffInSettings();
    void checkFindings();
    void doctorSteps();
    void utf8WithoutTheOption();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
    Schema m_schema;
    QSet<QString> m_seen; // the object types the rows held
    // Started once in initTestCase() and shared by the doctor row of schema() and by
    // doctorSteps().
    SimulatorProcess m_sim;
};

// A QVERIFY that fails here makes Qt Test skip the remaining tests, so they can rely on the files,
// the schema and the running simulator.
void TestZarvikctlJson::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_schema = documentedSchema();
    // Guards against a document that was not found or whose tables no longer fit the pattern. With
    // an empty schema everyObjectSeen() would have nothing to miss and would pass.
    for (const char *command : {"show", "diff", "check", "doctor", "ports"})
        QVERIFY2(!m_schema.value(command).isEmpty(), command);

    using namespace zarvik;
    // The start image with two cells changed. The 3 in the mode cell appears later as
    // "Broadcastbetrieb, Wiederholungen: 3" in cell 92, the 12 in the relay cell as
    // "Timer-Funktion" in cell 90. diffInSettings() relies on these being the only differences
    // from start.rt1.
    CellImage broadcast = testsupport::kStartImage;
    broadcast[cell::kMode] = 3;
    broadcast[cell::kRelay1] = 12;
    QVERIFY(writeFile(path("broadcast.rt1"), fileBytes(broadcast, "/dev/ttyUSB0")));
    QVERIFY(writeFile(path("start.rt1"), fileBytes(testsupport::kStartImage, "COM1")));
    // A system: the receiver listens to 7, its sender has 1; beside them a file with a bad line.
    QVERIFY(QDir().mkpath(path("anlage")));
    QVERIFY(writeFile(
        path("anlage/sender.rt1"),
        fileBytes(
            sitetest::cells({.receiveFrom = 2, .own = 1, .target = 2, .flags = sitetest::kSends}),
            "COM1")));
    QVERIFY(writeFile(
        path("anlage/empfaenger.rt1"),
        fileBytes(
            sitetest::cells({.receiveFrom = 7, .own = 2, .target = 1, .flags = sitetest::kCyclic}),
            "COM1")));
    QStringList bad = rt1::buildLines(testsupport::kStartImage, QStringLiteral("COM1"), "0.0");
    bad[60] = QStringLiteral("x");
    QVERIFY(writeFile(path("anlage/pumpe.rt1"), rt1::encodeLines(bad)));
#ifndef Q_OS_WIN
    QVERIFY(QDir().mkpath(path("by-id")));
    QVERIFY(writeFile(path("ttyFAKE0"), "x"));
    // The link gives the "--by-id" row a stable name to list even on a machine without an adapter.
    // Its target is an ordinary file.
    QVERIFY(QFile::link(path("ttyFAKE0"), path("by-id/usb-FTDI_A-if00-port0")));
#endif
    QVERIFY2(m_sim.start(), qPrintable(m_sim.errorText()));
}

// "@" stands for the test's folder and "SIM" for the simulator's port; schema() fills them in. The
// rows put --json before the command, directly after it and behind the files, since it has to work
// in each place.
void TestZarvikctlJson::schema_data()
{
    QTest::addColumn<QString>("command"); // the schema's object
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exit");
    QTest::newRow("show") << "show" << QStringList{"show", "--json", "@/start.rt1"} << 0;
    QTest::newRow("show, broadcast with relay functions")
        << "show" << QStringList{"show", "@/broadcast.rt1", "--json"} << 0;
    QTest::newRow("diff, differing")
        << "diff" << QStringList{"--json", "diff", "@/start.rt1", "@/broadcast.rt1"} << 1;
    QTest::newRow("diff, equal") << "diff"
                                 << QStringList{"diff", "-q", "--json", "@/start.rt1",
                                                "@/start.rt1"}
                                 << 0;
    QTest::newRow("check, a finding and a file not checked")
        << "check" << QStringList{"check", "--json", "@/anlage"} << 2;
    QTest::newRow("ports") << "ports" << QStringList{"ports", "--json"} << 0;
#ifndef Q_OS_WIN
    QTest::newRow("ports, stable names")
        << "ports" << QStringList{"ports", "--json", "--by-id", "@/by-id"} << 0;
#endif
    QTest::newRow("doctor, the simulator")
        << "doctor" << QStringList{"doctor", "--json", "--port", "SIM"} << 0;
}

void TestZarvikctlJson::schema()
{
    QFETCH(QString, command);
    QFETCH(QStringList, arguments);
    QFETCH(int, exit);
    arguments.replaceInStrings("@", m_dir.path());
    // Anchored, so only an argument that is exactly "SIM" is replaced. The "@" has already become
    // a folder name with random letters, which could contain the same three.
    arguments.replaceInStrings(QRegularExpression("^SIM$"), m_sim.terminalPath());
    const Run run = zarvikctl(arguments);
    QVERIFY2(run.exitCode == exit, qPrintable(run.report()));
    const QJsonObject object = parsed(run);
    // Separates output that could not be parsed from an object that merely departs from the
    // schema.
    QVERIFY2(!object.isEmpty(), qPrintable(run.report()));
    QStringList faults;
    // The command is both the type of the top object and the start of the path, so a fault reads
    // like "show.settings[1].cells[0]: no integer". Faults are collected and shown together.
    validate(object, command, m_schema, command, faults, m_seen);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// Each documented object stood in an answer above, with each of its keys checked.
void TestZarvikctlJson::everyObjectSeen()
{
    QStringList unseen;
    for (auto object = m_schema.begin(); object != m_schema.end(); ++object) {
        if (!m_seen.contains(object.key()))
            unseen << object.key();
    }
#ifdef Q_OS_WIN
    // The row with --by-id is not compiled on Windows, so nothing there is sure to hold this
    // object.
    unseen.removeAll(QStringLiteral("stablename"));
#endif
    // A machine without serial ports lists none.
    if (zarvik::availablePorts().isEmpty())
        unseen.removeAll(QStringLiteral("serialport"));
    QCOMPARE(unseen, QStringList());
}

// The settings in show's words and values, with their cells and those cells' bytes.
void TestZarvikctlJson::showInItsWords()
{
    const Run run = zarvikctl({"show", "--json", path("broadcast.rt1")});
    const QJsonObject object = parsed(run);
    QCOMPARE(object.value("file").toString(), QDir::toNativeSeparators(path("broadcast.rt1")));
    QCOMPARE(object.value("port").toString(), QString("/dev/ttyUSB0"));
    const QJsonArray settings = object.value("settings").toArray();
    // The checks below pick settings by position, so a setting added or moved changes this count
    // or the indexes.
    QCOMPARE(settings.size(), 21);
    QCOMPARE(settings.at(1).toObject(), (QJsonObject{{"group", "Adressen"},
                                                     {"label", "eigene Adresse"},
                                                     {"value", "1"},
                                                     {"cells", QJsonArray{10}},
                                                     {"bytes", QJsonArray{1}}}));
    QCOMPARE(settings.at(3).toObject(),
             (QJsonObject{{"group", ""},
                          {"label", "Betriebsart"},
                          {"value", "Broadcastbetrieb, Wiederholungen: 3"},
                          {"cells", QJsonArray{92}},
                          {"bytes", QJsonArray{3}}}));
    // The lower byte comes first: 176 + 4 * 256 = 1200, and 1200 x 0.01 sec is 12.00 sec.
    QCOMPARE(settings.at(8).toObject(),
             (QJsonObject{{"group", "Zeiten"},
                          {"label", "Fehlerzustand nach … ohne Antwort von C"},
                          {"value", "1200 x 0.01 sec (12.00 sec)"},
                          {"cells", QJsonArray{69, 70}},
                          {"bytes", QJsonArray{176, 4}}}));
    // Cell 90 belongs to this setting besides the two count cells because its byte decides the
    // unit: with 12 the text says "1sec", with the start image's 0 it says "0.01s", as
    // diffInSettings() shows.
    QCOMPARE(settings.at(15).toObject(), (QJsonObject{{"group", "Funktion Relais 1"},
                                                      {"label", "Timer Relais 1"},
                                                      {"value", "0 x 1sec"},
                                                      {"cells", QJsonArray{65, 66, 90}},
                                                      {"bytes", QJsonArray{0, 0, 12}}}));
    QCOMPARE(object.value("notes").toArray(),
             (QJsonArray{"Hinweis: Broadcastbetrieb - beim Laden und beim Programmieren werden "
                         "die Zellen 90 und 91 gelöscht"}));

    // Every setting is a line of show's text, under its group.
    const QStringList text = zarvikctl({"show", path("broadcast.rt1")}).outLines();
    for (const QJsonValue &value : settings) {
        const QJsonObject setting = value.toObject();
        QString label = setting.value("label").toString();
        // A label with "…" takes the value in its middle, as in "Fehlerzustand nach 1200 x 0.01
        // sec (12.00 sec) ohne Antwort von C". Others are followed by it, as in "eigene Adresse:
        // 1".
        const QString said = label.contains(u'…')
                                 ? label.replace(u'…', setting.value("value").toString())
                                 : label + ": " + setting.value("value").toString();
        // Only the end of the line is compared, so indentation and anything before the label do
        // not matter. simplified() also evens out runs of blanks inside the line.
        const bool found = std::any_of(text.begin(), text.end(), [&](const QString &line) {
            return line.endsWith(said) || line.simplified().endsWith(said.simplified());
        });
        // The relay's function is the line of its checked radio button alone.
        const bool button = setting.value("label") == "Funktion" &&
                            text.contains("  " + setting.value("value").toString());
        QVERIFY2(found || button, qPrintable(said));
    }
}

void TestZarvikctlJson::diffInSettings()
{
    const Run run = zarvikctl({"diff", "--json", path("start.rt1"), path("broadcast.rt1")});
    QCOMPARE(run.exitCode, 1);
    const QJsonObject object = parsed(run);
    QCOMPARE(object.value("equal"), QJsonValue(false));
    // Two changed cells give three settings: the new byte in cell 90 changes the relay's function
    // and also the unit of its timer, although cells 65 and 66 are the same in both files.
    QCOMPARE(object.value("settings").toArray(),
             (QJsonArray{QJsonObject{{"group", ""},
                                     {"label", "Betriebsart"},
                                     {"a", "Normalbetrieb"},
                                     {"b", "Broadcastbetrieb, Wiederholungen: 3"},
                                     {"cells", QJsonArray{92}}},
                         QJsonObject{{"group", "Funktion Relais 1"},
                                     {"label", "Funktion"},
                                     {"a", "Tast-Funktion"},
                                     {"b", "Timer-Funktion"},
                                     {"cells", QJsonArray{90}}},
                         QJsonObject{{"group", "Funktion Relais 1"},
                                     {"label", "Timer Relais 1"},
                                     {"a", "0 x 0.01s (0.00 sec) (nur mit Timer-Funktion)"},
                                     {"b", "0 x 1sec"},
                                     {"cells", QJsonArray{65, 66, 90}}}}));
    QCOMPARE(object.value("cells").toArray(),
             (QJsonArray{QJsonObject{{"cell", 90}, {"a", 0}, {"b", 12}},
                         QJsonObject{{"cell", 92}, {"a", 0}, {"b", 3}}}));
}

void TestZarvikctlJson::checkFindings()
{
    const Run run = zarvikctl({"check", "--json", path("anlage")});
    const QJsonObject object = parsed(run);
    // The unreadable file is listed with its reason while the two others are still compared with
    // each other, as the finding below shows.
    QCOMPARE(
        object.value("unchecked").toArray(),
        (QJsonArray{QJsonObject{{"name", "pumpe.rt1"}, {"reason", "Zeile 61 ist keine Zahl"}}}));
    const QJsonArray findings = object.value("findings").toArray();
    QVERIFY2(!findings.isEmpty(), qPrintable(run.report()));
    const QJsonObject first = findings.first().toObject();
    QCOMPARE(first.value("level").toString(), QString("Fehler"));
    QCOMPARE(first.value("devices").toArray(), (QJsonArray{"sender.rt1", "empfaenger.rt1"}));
    // The remedy is to let the receiver listen to 1, the sender's own address, instead of 7.
    const QJsonObject fix = first.value("fixes").toArray().first().toObject();
    QCOMPARE(fix.value("device").toString(), QString("empfaenger.rt1"));
    QCOMPARE(fix.value("setting").toString(), QString("Empfang von Adresse"));
    QCOMPARE(fix.value("value").toString(), QString("1"));
    // The same words as the text's lines.
    const QStringList text = zarvikctl({"check", path("anlage")}).outLines();
    QVERIFY2(text.contains("Fehler: " + first.value("text").toString()),
             qPrintable(text.join('\n')));
    QCOMPARE(text.last(), object.value("summary").toString());
}

void TestZarvikctlJson::doctorSteps()
{
    const Run run = zarvikctl({"doctor", "--json", "--port", m_sim.terminalPath()});
    const QJsonArray ports = parsed(run).value("ports").toArray();
    QCOMPARE(ports.size(), 1);
    const QJsonObject port = ports.first().toObject();
    QCOMPARE(port.value("port").toString(), m_sim.terminalPath());
    QCOMPARE(port.value("answered"), QJsonValue(true));
    const QJsonArray steps = port.value("steps").toArray();
    const QJsonObject answer = steps.last().toObject();
    QCOMPARE(answer.value("state").toString(), QString("ok"));
    // Only the beginning is compared, as the value read from cell 0 follows it.
    QVERIFY2(answer.value("text").toString().startsWith("Gerät antwortet (Zelle 0 = "),
             qPrintable(run.out));
    // toArray() gives an empty array for a missing key too; that the key exists is checked by the
    // doctor row of schema().
    QCOMPARE(parsed(run).value("machine").toArray(), QJsonArray());
}

// Without --utf8, where other redirected output follows the console's code page (Windows).
void TestZarvikctlJson::utf8WithoutTheOption()
{
    // Started directly, so that the arguments are exactly these and the raw bytes go to
    // fromJson(), which expects UTF-8. In another encoding the "ü" of the label below would not
    // survive.
    QProcess process;
    process.start(QStringLiteral(ZARVIKCTL_PATH), {"show", "--json", path("start.rt1")});
    QVERIFY(process.waitForFinished(kRunMs));
    const QJsonObject object = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    QCOMPARE(object.value("settings").toArray().at(5).toObject().value("label").toString(),
             QString("Rückmeldung erforderlich"));
}

// Needs no display: the generated main() uses QCoreApplication. The .moc include below is required
// because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestZarvikctlJson)
#include "tst_zarvikctl_json.moc"
