// The manual pages against the programs' own --help: every command of zarvikctl with the
// options of its help, and every option of both programs. Both sides are read from their
// sources, the help from the running programs and the pages from their troff text.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>

namespace {

constexpr int kRunMs = 20000;

QString helpOf(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(kRunMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The lines below the heading line `heading` up to the next empty line.
QStringList helpSection(const QString &help, const QString &heading)
{
    const QStringList lines = help.split(QLatin1Char('\n'));
    const qsizetype at = lines.indexOf(heading);
    if (at < 0)
        return {};
    QStringList section;
    for (qsizetype i = at + 1; i < lines.size() && !lines.at(i).isEmpty(); ++i)
        section << lines.at(i);
    return section;
}

// The option names in a text such as "-p, --port <P>", sorted.
QStringList optionNames(const QString &text)
{
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--?[A-Za-z][\\w-]*"));
    QStringList names;
    for (const QRegularExpressionMatch &match : option.globalMatch(text))
        names << match.captured();
    names.sort();
    names.removeDuplicates();
    return names;
}

// One entry per option line of the help's "Optionen:" section: its names, joined by " ".
QStringList helpOptions(const QString &help)
{
    QStringList entries;
    for (const QString &line : helpSection(help, QStringLiteral("Optionen:"))) {
        if (line.startsWith(QLatin1String("  -")))
            entries << optionNames(line.trimmed().section(QStringLiteral("  "), 0, 0)).join(' ');
    }
    return entries;
}

// The commands listed under "Befehle:", each the first word of a line indented by two.
QStringList helpCommands(const QString &help)
{
    static const QRegularExpression command(QStringLiteral("^  (\\w+)"));
    QStringList commands;
    for (const QString &line : helpSection(help, QStringLiteral("Befehle:"))) {
        if (const QRegularExpressionMatch match = command.match(line); match.hasMatch())
            commands << match.captured(1);
    }
    return commands;
}

// A manual page as sections of plain lines: font changes, quotes and macro names removed,
// "\-" turned into "-". Section "SYNOPSIS" holds the lines between .nf and .fi.
class ManPage
{
public:
    explicit ManPage(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        static const QRegularExpression font(QStringLiteral("\\\\f[BIRP]"));
        static const QRegularExpression macro(QStringLiteral("^\\.[A-Z]{1,2} ?"));
        QString section;
        for (QString line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String(".SH "))) {
                section = line.mid(4).remove(QLatin1Char('"'));
                continue;
            }
            if (line == QLatin1String(".nf") || line == QLatin1String(".fi"))
                continue;
            line.remove(font).replace(QLatin1String("\\-"), QLatin1String("-"));
            if (line != QLatin1String(".TP") && line.startsWith(QLatin1Char('.')))
                line.remove(macro).remove(QLatin1Char('"'));
            m_sections[section] << line;
        }
    }

    QStringList section(const QString &name) const { return m_sections.value(name); }

    // The first line after each .TP of a section: the term that the paragraph explains.
    QStringList terms(const QString &name) const
    {
        const QStringList lines = section(name);
        QStringList result;
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            if (lines.at(i) == QLatin1String(".TP"))
                result << lines.at(i + 1).trimmed();
        }
        return result;
    }

private:
    QMap<QString, QStringList> m_sections;
};

QStringList sorted(QStringList list)
{
    list.sort();
    list.removeDuplicates();
    return list;
}

} // namespace

class TestManPages : public QObject
{
    Q_OBJECT
private slots:
    void options_data();
    void options();
    void zarvikctlCommands();
    void zarvikctlOptionsPerCommand();
};

void TestManPages::options_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("page");
    QTest::newRow("zarvikctl") << QStringLiteral(ZARVIKCTL_PATH)
                               << QStringLiteral(ZARVIK_MAN_DIR "/zarvikctl.1");
    QTest::newRow("zarvik-config")
        << QStringLiteral(ZARVIK_CONFIG_PATH) << QStringLiteral(ZARVIK_MAN_DIR "/zarvik-config.1");
}

// The page's OPTIONEN are the options of the program's help and of every command's help.
void TestManPages::options()
{
    QFETCH(QString, program);
    QFETCH(QString, page);
    const QString help = helpOf(program, {QStringLiteral("--help")});
    QVERIFY(!help.isEmpty());
    QStringList fromHelp = helpOptions(help);
    for (const QString &command : helpCommands(help)) {
        const QString commandHelp = helpOf(program, {command, QStringLiteral("--help")});
        QVERIFY2(!commandHelp.isEmpty(), qPrintable(command));
        fromHelp << helpOptions(commandHelp);
    }
    QVERIFY(fromHelp.contains(QStringLiteral("--help -h")));
    QVERIFY(fromHelp.contains(QStringLiteral("--version")));

    QStringList fromPage;
    for (const QString &term : ManPage(page).terms(QStringLiteral("OPTIONEN")))
        fromPage << optionNames(term).join(' ');
    QCOMPARE(sorted(fromPage), sorted(fromHelp));
}

void TestManPages::zarvikctlCommands()
{
    const QStringList commands = helpCommands(helpOf(ZARVIKCTL_PATH, {QStringLiteral("--help")}));
    QVERIFY(commands.size() >= 2);
    QStringList described;
    for (const QString &term : ManPage(ZARVIK_MAN_DIR "/zarvikctl.1").terms("BESCHREIBUNG"))
        described << term.section(QLatin1Char(' '), 0, 0);
    QCOMPARE(sorted(described), sorted(commands));
}

// Each command's line in the SYNOPSIS names exactly the options of that command's help
// (by one of their names); --help, --utf8, -q and -v, which every command takes, have lines of
// their own.
void TestManPages::zarvikctlOptionsPerCommand()
{
    const ManPage page(ZARVIK_MAN_DIR "/zarvikctl.1");
    const QStringList synopsis = page.section(QStringLiteral("SYNOPSIS"));
    const QStringList commands = helpCommands(helpOf(ZARVIKCTL_PATH, {QStringLiteral("--help")}));
    QVERIFY(!commands.isEmpty());
    for (const QString &command : commands) {
        const QString prefix = QStringLiteral("zarvikctl ") + command + QLatin1Char(' ');
        const auto line = std::find_if(synopsis.begin(), synopsis.end(), [&](const QString &l) {
            return l.startsWith(prefix) || l == prefix.trimmed();
        });
        QVERIFY2(line != synopsis.end(), qPrintable(command));
        const QStringList named = optionNames(*line);

        QStringList entries =
            helpOptions(helpOf(ZARVIKCTL_PATH, {command, QStringLiteral("--help")}));
        for (const char *common : {"--help -h", "--utf8", "--quiet -q", "--verbose -v"}) {
            QVERIFY2(entries.removeAll(QLatin1String(common)) == 1,
                     qPrintable(command + ": " + common));
            const QStringList names = QString::fromLatin1(common).split(' ');
            QVERIFY2(std::any_of(synopsis.begin(), synopsis.end(),
                                 [&](const QString &l) {
                                     const QStringList named = optionNames(l);
                                     return l.startsWith(QLatin1String("zarvikctl [")) &&
                                            std::any_of(names.begin(), names.end(),
                                                        [&](const QString &n) {
                                                            return named.contains(n);
                                                        });
                                 }),
                     qPrintable(QStringLiteral("no line of its own: ") + common));
        }
        QStringList covered;
        for (const QString &entry : entries) {
            const QStringList names = entry.split(' ');
            const bool shown = std::any_of(names.begin(), names.end(),
                                           [&](const QString &n) { return named.contains(n); });
            QVERIFY2(shown, qPrintable(command + ": " + entry + " missing in: " + *line));
            covered << names;
        }
        for (const QString &name : named)
            QVERIFY2(covered.contains(name), qPrintable(command + ": " + name + " not in --help"));
    }
}

QTEST_GUILESS_MAIN(TestManPages)
#include "tst_manpages.moc"
