/*
 * Feeds rows of text to checkin() and readInteger() and compares what comes back. The two answer
 * bad text differently: checkin() gives a number for each row and signals a problem by one beep,
 * while readInteger() gives an empty optional. Qt Test runs a slot once per row of the table built
 * by its namesake ending in _data, so a new case needs only a row.
 */
#include "BeepCounter.h"
#include "NumberReader.h"

#include <QTest>

using namespace zarvik;

class TestNumberReader : public QObject
{
    Q_OBJECT
private slots:
    void checkinClamps_data();
    void checkinClamps();
    void readInteger32_data();
    void readInteger32();
};

void TestNumberReader::checkinClamps_data()
{
    QTest::addColumn<qint64>("max");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("beeps");
    QTest::newRow("in range") << qint64(255) << "42" << qint64(42) << 0;
    QTest::newRow("above max") << qint64(255) << "300" << qint64(255) << 1;
    QTest::newRow("negative") << qint64(255) << "-1" << qint64(0) << 1;
    QTest::newRow("letters") << qint64(255) << "abc" << qint64(0) << 1;
    QTest::newRow("empty") << qint64(255) << "" << qint64(0) << 1;
    QTest::newRow("blanks only") << qint64(255) << "   " << qint64(0) << 1;
    QTest::newRow("leading blanks") << qint64(255) << "  7" << qint64(7) << 0;
    // Blanks are skipped in front only: "  7" is 7, but "7 " counts as unreadable and gives 0 with
    // a beep.
    QTest::newRow("trailing blank") << qint64(255) << "7 " << qint64(0) << 1;
    QTest::newRow("plus sign") << qint64(255) << "+9" << qint64(9) << 0;
    QTest::newRow("dollar hex") << qint64(255) << "$FF" << qint64(255) << 0;
    QTest::newRow("x hex") << qint64(255) << "x10" << qint64(16) << 0;
    QTest::newRow("0x hex") << qint64(65535) << "0x10" << qint64(16) << 0;
    QTest::newRow("0X hex lower digits") << qint64(65535) << "0Xff" << qint64(255) << 0;
    QTest::newRow("hex without digits") << qint64(255) << "$" << qint64(0) << 1;
    // A leading zero does not mean octal: the result is 10, not 8.
    QTest::newRow("leading zeros decimal") << qint64(255) << "010" << qint64(10) << 0;
    QTest::newRow("pair above max") << qint64(65535) << "99999" << qint64(65535) << 1;
    QTest::newRow("int64 max") << qint64(65535) << "9223372036854775807" << qint64(65535) << 1;
    // One more than the row above no longer fits 64 bits, so it is unreadable and gives 0 instead
    // of being cut to max.
    QTest::newRow("beyond int64") << qint64(65535) << "9223372036854775808" << qint64(0) << 1;
    QTest::newRow("int64 min") << qint64(255) << "-9223372036854775808" << qint64(0) << 1;
    QTest::newRow("blank inside") << qint64(255) << "1 2" << qint64(0) << 1;
    QTest::newRow("tab is not a blank") << qint64(255) << "\t5" << qint64(0) << 1;
}

void TestNumberReader::checkinClamps()
{
    QFETCH(qint64, max);
    QFETCH(QString, text);
    QFETCH(qint64, value);
    QFETCH(int, beeps);
    BeepCounter counter;
    QCOMPARE(checkin(max, text), value);
    QCOMPARE(counter.count(), beeps);
}

void TestNumberReader::readInteger32_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("value");
    QTest::newRow("max") << "2147483647" << true << qint64(2147483647);
    QTest::newRow("min") << "-2147483648" << true << qint64(-2147483648LL);
    QTest::newRow("beyond max") << "2147483648" << false << qint64(0);
    QTest::newRow("beyond min") << "-2147483649" << false << qint64(0);
    // Hex digits fill the 32-bit pattern: $FFFFFFFF is 4294967295, and less 2^32 that is -1. The
    // decimal 2147483648 is refused instead.
    QTest::newRow("8 hex digits wrap") << "$FFFFFFFF" << true << qint64(-1);
    QTest::newRow("9 hex digits") << "$123456789" << false << qint64(0);
    QTest::newRow("8 hex digits with leading zeros") << "$0000001F" << true << qint64(31);
    // The digits are counted, not the value: this is 31 as well, but written with nine digits.
    QTest::newRow("9 hex digits with leading zeros") << "$00000001F" << false << qint64(0);
    QTest::newRow("negative hex") << "-$10" << true << qint64(-16);
    QTest::newRow("sign then blank") << "- 5" << false << qint64(0);
}

void TestNumberReader::readInteger32()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, value);
    const std::optional<std::int64_t> read = readInteger(text, IntWidth::Bits32);
    QCOMPARE(read.has_value(), ok);
    // An empty optional must not be dereferenced; the 0 in the refused rows is never compared.
    if (ok)
        QCOMPARE(qint64(*read), value);
}

QTEST_APPLESS_MAIN(TestNumberReader)
#include "tst_numberreader.moc"
