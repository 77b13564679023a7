// Names from outside as the program keeps and shows them: file names byte for byte, and
// every character that could steer a terminal or turn the text around it made visible.
#include "NativePath.h"
#include "VisibleText.h"

#include <QDir>
#include <QTest>

using namespace zarvik;

class TestNames : public QObject
{
    Q_OBJECT
private slots:
    void visible_data();
    void visible();
    void nativeRoundTrip_data();
    void nativeRoundTrip();
    void pathShownAsTheSystemWritesIt();
};

void TestNames::visible_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain, umlauts, a pair")
        << QString::fromUtf8("Gerät 😀.rt1") << QString::fromUtf8("Gerät 😀.rt1");
    QTest::newRow("control characters") << QString("a\x1b[2J\nb\x7f") << "a\\x1B[2J\\x0Ab\\x7F";
    // "anlage\u202Efdp.rt1" reads as "anlage1tr.pdf" where it is shown raw.
    QTest::newRow("right-to-left override")
        << QString::fromUtf16(u"anlage\u202Efdp.rt1") << "anlage\\u202Efdp.rt1";
    QTest::newRow("zero width, marks, isolates")
        << QString::fromUtf16(u"a\u200Bb\u200Fc\u202Ad\u2066e\u2069")
        << "a\\u200Bb\\u200Fc\\u202Ad\\u2066e\\u2069";
    QTest::newRow("a byte of a file name") << pathFromNative("bad\xff.rt1") << "bad\\xFF.rt1";
    QTest::newRow("a lone high surrogate") << QString(QChar(0xD800)) + "x"
                                           << "\\uD800x";
}

void TestNames::visible()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(visibleText(text), shown);
}

void TestNames::nativeRoundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("raw");
    QTest::newRow("UTF-8") << QByteArray("/tmp/Gerät 😀.rt1")
                           << QString::fromUtf8("/tmp/Gerät 😀.rt1") << false;
    QTest::newRow("Latin-1 umlaut")
        << QByteArray("/tmp/Ger\xe4t.rt1") << "/tmp/Ger\\xE4t.rt1" << true;
    QTest::newRow("0xFF") << QByteArray("bad\xff.rt1") << "bad\\xFF.rt1" << true;
    QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf") << "a\\xC0\\xAF" << true;
    QTest::newRow("encoded surrogate") << QByteArray("a\xed\xa0\x80") << "a\\xED\\xA0\\x80" << true;
    QTest::newRow("cut-off sequence") << QByteArray("a\xe2\x82") << "a\\xE2\\x82" << true;
    QTest::newRow("beyond U+10FFFF")
        << QByteArray("\xf4\x90\x80\x80") << "\\xF4\\x90\\x80\\x80" << true;
    QTest::newRow("a pair, then a raw byte")
        << QByteArray("\xf0\x9f\x98\x80\xdc") << QString::fromUtf8("😀\\xDC") << true;
}

// Every name comes back byte for byte and shows its bad bytes.
void TestNames::nativeRoundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(bool, raw);
    const QString path = pathFromNative(bytes);
    QCOMPARE(nativePath(path), bytes);
    QCOMPARE(visibleText(path), shown);
    QCOMPARE(hasRawBytes(path), raw);
}

// A path is shown with the system's own separator, and its name made visible as any text.
void TestNames::pathShownAsTheSystemWritesIt()
{
    const QChar sep = QDir::separator();
    QCOMPARE(visiblePath(QString::fromUtf16(u"anlage/pumpe\u202Efdp.rt1")),
             QString("anlage") + sep + "pumpe\\u202Efdp.rt1");
    QCOMPARE(visiblePath(pathFromNative("a/b/bad\xff.rt1")),
             QString("a") + sep + "b" + sep + "bad\\xFF.rt1");
}

QTEST_GUILESS_MAIN(TestNames)
#include "tst_names.moc"
