// zarvikctl's text for readers that know only some characters (a Windows code page), and
// what it writes to a file: in the console's code page on Windows (type and find read it),
// in UTF-8 on Linux, and in UTF-8 with --utf8 on both.
#include "PlainSigns.h"
#include "Terminal.h"
#include "TestSupport.h"

#include <QTest>

#include <cstdio>

using zarvik::ctl::withPlainSigns;

namespace {
bool latin1(char32_t c)
{
    return c < 0x100;
}
bool ascii(char32_t c)
{
    return c < 0x80;
}

// What writeText() put into a file.
QByteArray written(const QString &text, bool utf8)
{
    std::FILE *file = std::tmpfile();
    if (!file)
        return "no temporary file";
    zarvik::ctl::writeText(file, text, utf8);
    std::rewind(file);
    QByteArray bytes;
    char buffer[256];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.append(buffer, qsizetype(n));
    std::fclose(file);
    return bytes;
}
} // namespace

class TestConsoleText : public QObject
{
    Q_OBJECT
private slots:
    void plainSigns_data();
    void plainSigns();
    void toAFile_data();
    void toAFile();
};

void TestConsoleText::plainSigns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("onlyAscii"); // else Latin-1
    QTest::addColumn<QString>("plain");
    QTest::newRow("umlauts the reader has")
        << "Rückmeldung für Größe" << false << "Rückmeldung für Größe";
    QTest::newRow("the check's signs") << "✔ ok ✗ nein ℹ gut" << false << "+ ok x nein i gut";
    QTest::newRow("quotes, dashes, arrows, dots") << "„Anschlüsse (COM & LPT)“ – 1 → 2 …" << false
                                                  << "\"Anschlüsse (COM & LPT)\" - 1 -> 2 ...";
    QTest::newRow("a letter with a mark, a letter without") << "Łódź" << false << "?ódz";
    QTest::newRow("umlauts the reader lacks") << "Größe" << true << "Gro?e";
    QTest::newRow("a sign beyond 16 bits is one") << "a😀b" << false << "a?b";
    QTest::newRow("Chinese") << "日本" << false << "??";
}

void TestConsoleText::plainSigns()
{
    QFETCH(QString, text);
    QFETCH(bool, onlyAscii);
    QFETCH(QString, plain);
    QCOMPARE(withPlainSigns(text, onlyAscii ? ascii : latin1), plain);
}

void TestConsoleText::toAFile_data()
{
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QByteArray>("windows"); // in code page 437 or 850, which Wine and a
                                             // German console use: ü is 81 in both
    QTest::addColumn<QByteArray>("linux");   // Qt takes every Linux locale for UTF-8
    QTest::newRow("in the console's code page") << false
                                                << QByteArray("R\x81"
                                                              "ckmeldung + ... -> \"x\"")
                                                << QByteArray("Rückmeldung ✔ … → „x“");
    QTest::newRow("--utf8") << true << QByteArray("Rückmeldung ✔ … → „x“")
                            << QByteArray("Rückmeldung ✔ … → „x“");
}

void TestConsoleText::toAFile()
{
    QFETCH(bool, utf8);
    QFETCH(QByteArray, windows);
    QFETCH(QByteArray, linux);
    QCOMPARE(written(QStringLiteral("Rückmeldung ✔ … → „x“"), utf8),
             testsupport::onLinux() ? linux : windows);
}

QTEST_GUILESS_MAIN(TestConsoleText)
#include "tst_consoletext.moc"
