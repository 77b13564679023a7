/*
 * Exercises the functions that turn a cell image and a port name into the text of an .rt1 file and
 * back, that save and load such files, and that keep dated backups of them. Most checks send an
 * image through buildLines and encodeLines, then through saveFile and loadFile or straight into
 * parseBytes, and compare the cells, port name, lines or raw bytes. The remaining tests put the
 * file system in the way with pipes, sockets, links, foreign owners and a file size limit. They
 * then check that old contents survive and that the German reason is right. Tests share no state:
 * those that touch the disk work in a temporary folder of their own, and the tables of the _data
 * slots feed the slot of the same name.
 */
#include "AsNobody.h"
#include "Backups.h"
#include "ConfigImage.h"
#include "Cp1252.h"
#include "FileSizeLimit.h"
#include "FileSystem.h"
#include "NativePath.h"
#include "NewFile.h"
#include "PipeRescue.h"
#include "Rt1File.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zarvik;
using testsupport::pattern;
using testsupport::readFile;

namespace {

// Cell i holds 255 - i.
CellImage descending()
{
    // Cell 0 gets 255 and the last one, cell 127, gets 128, so all values have the top bit set and
    // a load that treated them as signed would show.
    CellImage image;
    for (int i = 0; i < kCellCount; ++i)
        image[i] = static_cast<std::uint8_t>(255 - i);
    return image;
}

// Lines 1..count of a file holding the given image, joined with CR LF.
QByteArray numberLines(const CellImage &image, int count)
{
    // The port is fixed to COM4, which lineCount_data relies on: 129 lines end with the port line,
    // 128 stop just before it, and a count of 0 gives an empty file.
    const QStringList lines = rt1::buildLines(image, QStringLiteral("COM4"), firmwareText(image));
    return rt1::encodeLines(lines.mid(0, count));
}

// How failedSaveKeepsOldFile makes a save fail: the limit stops the write after some bytes have
// gone out, while a folder under the target name cannot be replaced by a file.
enum class SaveFault { FileSizeLimit, TargetIsFolder };

// The unprivileged user and group that CI's root turns into, and a group of other people.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
constexpr gid_t kUsers = 100;

// Runs rt1::saveFile in a child process that has become user and group 65534, under a
// file size limit when `sizeLimit` is not 0. Nothing when the child did not report within
// ten seconds or could not drop its privileges.
std::optional<rt1::SaveResult> saveAsNobody(const QString &path, const QByteArray &bytes,
                                            rlim_t sizeLimit)
{
    // The result crosses the process border as bytes: '1' or '0' for ok, then the error text in
    // UTF-8. A finished save therefore reports at least one byte, which leaves an empty report
    // free to mean that the limit could not be set.
    const std::optional<QByteArray> report = runAsNobody([&]() -> QByteArray {
        if (sizeLimit != 0) {
            // Going over RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the
            // signal ignored, the write fails with EFBIG instead and saveFile gets to handle it.
            // Neither the signal setting nor the limit needs undoing, since they belong to the
            // child.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{sizeLimit, sizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return {};
        }
        const rt1::SaveResult result = rt1::saveFile(path, bytes);
        return (result.ok ? "1" : "0") + result.errorText.toUtf8();
    });
    if (!report || report->isEmpty())
        return std::nullopt;
    // Undoes the encoding above: "0" followed by a text becomes ok = false with that text, and a
    // lone "1" becomes ok = true with an empty text.
    return rt1::SaveResult{report->startsWith('1'), QString::fromUtf8(report->mid(1))};
}

// Follows symbolic links. On failure the inode number is 0 and the other fields stay zeroed, so a
// file that has vanished does not match the inode of one that was there before. The word struct is
// needed because the function stat has the same name.
struct stat statOf(const QString &path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        st.st_ino = 0;
    return st;
}

} // namespace

// addColumn and QFETCH carry values through Qt's meta-type system, which has to know these types.
// The macro specialises a Qt template and must stand at global scope, hence after the unnamed
// namespace is closed.
Q_DECLARE_METATYPE(rt1::LoadError)
Q_DECLARE_METATYPE(SaveFault)

class TestRt1File : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls the private slots in the order of declaration. A slot ending in _data is not a
    // test itself: it runs first and fills the table, and its partner then runs once for each row.
    void backupNames_data();
    void backupNames();
    void backupsKeepTheNewest_data();
    void backupsKeepTheNewest();
    void backupNotWritten();
    void writeErrorReasons_data();
    void writeErrorReasons();
    void cp1252RoundTripsEveryByte();
    void cp1252Characters_data();
    void cp1252Characters();
    void cp1252Unmappable_data();
    void cp1252Unmappable();
    void freshSaveBytes();
    void sampleFiles_data();
    void sampleFiles();
    void saveLoadRoundTrip_data();
    void saveLoadRoundTrip();
    void encodingsAndLineEnds_data();
    void encodingsAndLineEnds();
    void integerLines_data();
    void integerLines();
    void lineCount_data();
    void lineCount();
    void sizeCap_data();
    void sizeCap();
    void hugeFileRefusedQuickly();
    void binaryFileRefused();
    void cannotOpen_data();
    void cannotOpen();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void saveIntoPipeKeepsThePipe();
    void saveIntoUnreadPipeFailsAtOnce();
    void saveAsAnotherUser_data();
    void saveAsAnotherUser();
    void inPlaceKeepsOldBytes_data();
    void inPlaceKeepsOldBytes();
    void rawNames();
};

// Decodes all 256 byte values in one string and encodes them again. The size is compared before
// the loop, so that indexing text[b] stays in range.
void TestRt1File::cp1252RoundTripsEveryByte()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = decodeCp1252(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(encodeCp1252(text), all);
    // Every byte has a character of its own; outside 0x80..0x9F it is the Latin-1 one.
    QSet<QChar> distinct;
    for (int b = 0; b < 256; ++b) {
        distinct.insert(text[b]);
        if (b < 0x80 || b >= 0xA0)
            QCOMPARE(text[b].unicode(), char16_t(b));
    }
    QCOMPARE(distinct.size(), 256);
}

// Bytes 81, 8D, 8F, 90 and 9D have no character in Windows-1252 and are expected to map to the
// control character of the same number. That keeps the conversion lossless; with a replacement
// character they could not be written back.
void TestRt1File::cp1252Characters_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("codePoint");
    QTest::newRow("euro") << 0x80 << 0x20AC;
    QTest::newRow("undefined 81") << 0x81 << 0x0081;
    QTest::newRow("undefined 8D") << 0x8D << 0x008D;
    QTest::newRow("undefined 8F") << 0x8F << 0x008F;
    QTest::newRow("undefined 90") << 0x90 << 0x0090;
    QTest::newRow("undefined 9D") << 0x9D << 0x009D;
    QTest::newRow("S caron") << 0x8A << 0x0160;
    QTest::newRow("left double quote") << 0x93 << 0x201C;
    QTest::newRow("trade mark") << 0x99 << 0x2122;
    QTest::newRow("Y diaeresis") << 0x9F << 0x0178;
    QTest::newRow("u umlaut") << 0xFC << 0x00FC;
}

void TestRt1File::cp1252Characters()
{
    QFETCH(int, byte);
    QFETCH(int, codePoint);
    // The count comes first in this constructor: one byte of the given value. Row "euro" thus
    // checks byte 0x80 against U+20AC, in both directions.
    const QByteArray bytes(1, static_cast<char>(byte));
    const QString text(QChar(static_cast<char16_t>(codePoint)));
    QCOMPARE(decodeCp1252(bytes), text);
    QCOMPARE(encodeCp1252(text), bytes);
}

// Encoding does not fail on a character without a byte; it writes one question mark in its place,
// so the neighbours keep their positions.
void TestRt1File::cp1252Unmappable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("greek omega") << QStringLiteral("a\u03A9b") << QByteArray("a?b");
    // Byte 0x80 belongs to the euro sign. Passing U+0080 through by its number would turn it into
    // a euro sign on the next load.
    QTest::newRow("U+0080 is not byte 80") << QStringLiteral("\u0080") << QByteArray("?");
    QTest::newRow("outside the BMP counts once")
        << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
}

void TestRt1File::cp1252Unmappable()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(encodeCp1252(text), bytes);
}

// Pins the file format to the byte. The built text is compared with the stored reference first and
// the file on disk second, which tells a fault in building the lines from one in saving.
void TestRt1File::freshSaveBytes()
{
    const QByteArray expected = readFile(testsupport::dataFile(QStringLiteral("fresh-save.rt1")));
    // A reference whose line ends were converted from CR LF to LF would have lost bytes and
    // already stops here, before the long comparison.
    QCOMPARE(expected.size(), 600);

    const CellImage image = testsupport::kShownStartImage;
    const QByteArray bytes =
        rt1::encodeLines(rt1::buildLines(image, QStringLiteral("COM1"), firmwareText(image)));
    QCOMPARE(bytes, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("default.rt1"));
    const rt1::SaveResult saved = rt1::saveFile(path, bytes);
    QVERIFY2(saved.ok, qPrintable(saved.errorText));
    QCOMPARE(readFile(path), expected);
}

// The rows come from the folder listing and not from the map, so each row stands for a file that
// is really there. The map supplies what loading it should give.
void TestRt1File::sampleFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("known");
    QTest::addColumn<int>("failingLine"); // 0: loads
    QTest::addColumn<CellImage>("cells");
    QTest::addColumn<QString>("port");

    struct Sample
    {
        int failingLine;
        CellImage cells;
        QString port;
    };
    // zarvikctl's read-out of pattern(11) with firmware 3.7, as the window would hold it.
    CellImage readNormal = pattern(11);
    // The cells that differ from the plain pattern. 124 to 127 hold the tool's two version numbers
    // and then firmware 3.7 as 3 and 7; the broadcast read-out below differs from this one just in
    // cells 90 to 92.
    readNormal[90] = 12;
    readNormal[91] = 7;
    readNormal[92] = 0;
    readNormal[124] = kToolMajor;
    readNormal[125] = kToolMinor;
    readNormal[126] = 3;
    readNormal[127] = 7;
    CellImage readBroadcast = readNormal;
    readBroadcast[90] = 0;
    readBroadcast[91] = 0;
    readBroadcast[92] = 5;
    const QMap<QString, Sample> samples{
        {"fresh-save.rt1", {0, testsupport::kShownStartImage, "COM1"}},
        {"cr-only.rt1", {0, descending(), "COM3"}},
        {"utf16le.rt1", {0, pattern(11), QStringLiteral("/dev/ttyUSB0-ü")}},
        // Line 6 "$1F" and line 7 "-1" read; line 61 is "7 ".
        {"bad-line-61.rt1", {61, CellImage{}, ""}},
        {"read-normal.rt1", {0, readNormal, "@PORT@"}},
        {"read-broadcast.rt1", {0, readBroadcast, "@PORT@"}},
    };
    // Every file of tests/data, which also seeds the fuzzer; a new one needs its entry above.
    const QStringList files = QDir(QStringLiteral(ZARVIK_TEST_DATA)).entryList(QDir::Files);
    // Equal counts catch an added or deleted file. A renamed one leaves the count alone; it gets a
    // row with known = false, and sampleFiles fails under its name.
    QCOMPARE(files.size(), samples.size());
    for (const QString &name : files) {
        // The failing line -1 is a filler that no comparison sees, because sampleFiles stops at
        // the known check first.
        const Sample sample = samples.value(name, Sample{-1, {}, {}});
        QTest::newRow(qPrintable(name))
            << name << samples.contains(name) << sample.failingLine << sample.cells << sample.port;
    }
}

void TestRt1File::sampleFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, known);
    QFETCH(int, failingLine);
    QFETCH(CellImage, cells);
    QFETCH(QString, port);
    QVERIFY2(known, "no expectation for this file");

    const rt1::LoadResult result = rt1::loadFile(testsupport::dataFile(name));
    // One number decides three results: 0 means ok with error None, anything else means not ok
    // with BadLine. For bad-line-61.rt1 the cells must be all zero and the port empty, although
    // sixty lines before the bad one could be read.
    QCOMPARE(result.failingLine, failingLine);
    QCOMPARE(result.ok, failingLine == 0);
    QCOMPARE(result.error, failingLine == 0 ? rt1::LoadError::None : rt1::LoadError::BadLine);
    QCOMPARE(result.cells, cells);
    QCOMPARE(result.portName, port);
}

// The port names probe the one-byte encoding: ü is a Latin-1 character, the euro sign is stored as
// byte 0x80, and an empty name must still take up its line, because the loaded lines are compared
// as a whole.
void TestRt1File::saveLoadRoundTrip_data()
{
    QTest::addColumn<CellImage>("image");
    QTest::addColumn<QString>("port");
    QTest::newRow("all byte values") << pattern(11) << QStringLiteral("COM2");
    QTest::newRow("descending, non-ASCII port") << descending() << QStringLiteral("/dev/ttyUSB0-ü");
    QTest::newRow("euro sign in port") << pattern(200) << QStringLiteral("COM€");
    QTest::newRow("empty port") << pattern(128) << QString();
}

// Saves over an existing file and loads the result again. Bytes, cells, port and all text lines
// must agree, including the lines after the port that carry no cell.
void TestRt1File::saveLoadRoundTrip()
{
    QFETCH(CellImage, image);
    QFETCH(QString, port);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config.rt1"));
    // A longer file that was there before is replaced whole.
    QVERIFY(testsupport::writeFile(path, QByteArray(5000, 'x')));

    const QStringList lines = rt1::buildLines(image, port, firmwareText(image));
    const QByteArray bytes = rt1::encodeLines(lines);
    const rt1::SaveResult saved = rt1::saveFile(path, bytes);
    QVERIFY2(saved.ok, qPrintable(saved.errorText));
    QCOMPARE(readFile(path), bytes);
    // The listing includes hidden files, so a temporary file left beside the target would show up
    // as a second entry.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("config.rt1")});

    const rt1::LoadResult loaded = rt1::loadFile(path);
    QVERIFY2(loaded.ok, qPrintable(loaded.errorText));
    QCOMPARE(loaded.error, rt1::LoadError::None);
    QCOMPARE(loaded.cells, image);
    QCOMPARE(loaded.portName, port);
    QCOMPARE(loaded.lines, lines);
}

// The same content in seven forms; encodingsAndLineEnds expects one identical result. The ä in the
// port name matters: digits alone would look alike in Windows-1252 and UTF-8.
void TestRt1File::encodingsAndLineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const CellImage image = pattern(3);
    const QStringList lines = rt1::buildLines(image, QStringLiteral("COM3-ä"), firmwareText(image));
    const QString crlf = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");

    // QStringEncoder writes no byte order mark by default, so the mark is put in front by hand.
    // The marks contain no zero byte, which lets the QByteArray constructor take them as plain C
    // strings.
    auto encoded = [&crlf](QStringConverter::Encoding encoding, const char *mark) {
        QStringEncoder encoder(encoding);
        return QByteArray(mark) + QByteArray(encoder(crlf));
    };
    QTest::newRow("Windows-1252, CR LF") << rt1::encodeLines(lines);
    QTest::newRow("UTF-8 mark") << encoded(QStringConverter::Utf8, "\xEF\xBB\xBF");
    QTest::newRow("UTF-16LE mark") << encoded(QStringConverter::Utf16LE, "\xFF\xFE");
    QTest::newRow("UTF-16BE mark") << encoded(QStringConverter::Utf16BE, "\xFE\xFF");
    // There is no line end after the last line here, unlike in the CR row below. Both must give
    // 144 lines: a final line end does not open a further, empty line.
    QTest::newRow("LF only") << encodeCp1252(lines.join(u'\n'));
    QTest::newRow("CR only") << encodeCp1252(lines.join(u'\r') + u'\r');
    QString mixed;
    const QString ends[] = {QStringLiteral("\r\n"), QStringLiteral("\r"), QStringLiteral("\n")};
    for (qsizetype i = 0; i < lines.size(); ++i)
        mixed += lines[i] + ends[i % 3];
    QTest::newRow("mixed") << encodeCp1252(mixed);
}

void TestRt1File::encodingsAndLineEnds()
{
    QFETCH(QByteArray, bytes);
    const rt1::LoadResult result = rt1::parseBytes(bytes);
    QVERIFY2(result.ok, qPrintable(result.errorText));
    QCOMPARE(result.cells, pattern(3));
    QCOMPARE(result.portName, QStringLiteral("COM3-ä"));
    // 128 number lines, the port line and 15 lines after it.
    QCOMPARE(result.lines.size(), 144);
}

// Numbers are read as signed 32-bit values and then cut to their low 8 bits: 300 - 256 = 44, -1
// becomes 255, and 256 and -2147483648 become 0. 2147483648 is one above the highest such value
// and fails. The prefixes $, x and 0x mean hexadecimal, so x10 is 16, while 010 stays decimal 10.
void TestRt1File::integerLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("cell"); // -1: the load fails at this line
    QTest::newRow("300") << "300" << 77 << 44;
    QTest::newRow("-1") << "-1" << 1 << 255;
    QTest::newRow("256") << "256" << 128 << 0;
    QTest::newRow("leading zero is decimal") << "010" << 50 << 10;
    QTest::newRow("$1F") << "$1F" << 9 << 31;
    QTest::newRow("blank before") << " 7" << 100 << 7;
    QTest::newRow("blank after") << "7 " << 100 << -1;
    QTest::newRow("nine hex digits") << "$123456789" << 3 << -1;
    QTest::newRow("above 32 bits") << "2147483648" << 128 << -1;
    QTest::newRow("lowest 32 bits") << "-2147483648" << 64 << 0;
    QTest::newRow("x10") << "x10" << 20 << 16;
    QTest::newRow("0x10") << "0x10" << 21 << 16;
    QTest::newRow("empty") << "" << 1 << -1;
    QTest::newRow("letters") << "abc" << 126 << -1;
}

void TestRt1File::integerLines()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(int, cell);
    const CellImage image = pattern(1);
    QStringList lines = rt1::buildLines(image, QStringLiteral("COM2"), firmwareText(image));
    lines[line - 1] = text;
    const rt1::LoadResult result = rt1::parseBytes(rt1::encodeLines(lines));
    // The failing rows leave the test here, having checked the exact line number the user would be
    // told.
    if (cell < 0) {
        QVERIFY(!result.ok);
        QCOMPARE(result.error, rt1::LoadError::BadLine);
        QCOMPARE(result.failingLine, line);
        QVERIFY(!result.errorText.isEmpty());
        // Nothing of a failed load is handed out.
        QCOMPARE(result.cells, CellImage{});
        QVERIFY(result.portName.isEmpty());
        return;
    }
    QVERIFY2(result.ok, qPrintable(result.errorText));
    // Just the one cell may differ; a parser that lost its place after an odd number would shift
    // the cells behind it.
    CellImage expected = image;
    expected[line - 1] = static_cast<std::uint8_t>(cell);
    QCOMPARE(result.cells, expected);
    QCOMPARE(result.portName, QStringLiteral("COM2"));
}

void TestRt1File::lineCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("failingLine"); // 0: loads
    QTest::addColumn<QString>("port");
    QTest::newRow("empty file") << 0 << 1 << QString();
    QTest::newRow("60 number lines") << 60 << 61 << QString();
    QTest::newRow("127 number lines") << 127 << 128 << QString();
    QTest::newRow("128 number lines") << 128 << 0 << QString();
    QTest::newRow("port line, no trailer") << 129 << 0 << QStringLiteral("COM4");
}

void TestRt1File::lineCount()
{
    QFETCH(int, count);
    QFETCH(int, failingLine);
    QFETCH(QString, port);
    const CellImage image = pattern(5);
    const rt1::LoadResult result = rt1::parseBytes(numberLines(image, count));
    // Checked before the branch, because the lines that were read are handed out even when the
    // load fails.
    QCOMPARE(result.lines.size(), count);
    if (failingLine > 0) {
        QVERIFY(!result.ok);
        QCOMPARE(result.error, rt1::LoadError::BadLine);
        QCOMPARE(result.failingLine, failingLine);
        return;
    }
    QVERIFY2(result.ok, qPrintable(result.errorText));
    QCOMPARE(result.cells, image);
    QCOMPARE(result.portName, port);
}

// The cap is inclusive: a file of exactly kMaxFileSize bytes loads, one byte more is refused as
// TooLarge.
void TestRt1File::sizeCap_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<rt1::LoadError>("error");
    QTest::newRow("small junk tail") << qint64(4096) << rt1::LoadError::None;
    QTest::newRow("exactly the cap") << rt1::kMaxFileSize << rt1::LoadError::None;
    QTest::newRow("one byte more") << rt1::kMaxFileSize + 1 << rt1::LoadError::TooLarge;
}

void TestRt1File::sizeCap()
{
    QFETCH(qint64, size);
    QFETCH(rt1::LoadError, error);
    const CellImage image = pattern(7);
    // The size asked for must not be smaller than this valid part, since the padding below is the
    // difference of the two.
    QByteArray bytes =
        rt1::encodeLines(rt1::buildLines(image, QStringLiteral("COM1"), firmwareText(image)));
    // A valid file followed by one long junk line up to the wanted size.
    bytes += QByteArray(size - bytes.size(), 'j');
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("long.rt1"));
    QVERIFY(testsupport::writeFile(path, bytes));

    // The junk stands behind the lines that matter, so it changes neither the cells nor the
    // success of the load; just its length counts.
    const rt1::LoadResult result = rt1::loadFile(path);
    QCOMPARE(result.error, error);
    QCOMPARE(result.ok, error == rt1::LoadError::None);
    if (result.ok)
        QCOMPARE(result.cells, image);
}

void TestRt1File::hugeFileRefusedQuickly()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A sparse 8 GiB file: reading it whole would take far longer and need 8 GiB of memory.
    const QString path = dir.filePath(QStringLiteral("huge.rt1"));
    {
        // The inner block closes the file before it is loaded.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The qint64 is needed: 8 << 30 is 2 to the power of 33 and does not fit into a 32-bit
        // int.
        QVERIFY(file.resize(qint64(8) << 30));
    }
    QElapsedTimer timer;
    timer.start();
    const rt1::LoadResult result = rt1::loadFile(path);
    QCOMPARE(result.error, rt1::LoadError::TooLarge);
    QVERIFY(!result.ok);
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
}

void TestRt1File::binaryFileRefused()
{
    // The literal is split after \x7F because a hex escape takes all hex digits that follow, and
    // the E of ELF is one. The length is given explicitly: 0x7F, three letters and three small
    // bytes make 7.
    QByteArray bytes("\x7F"
                     "ELF\x02\x01\x01",
                     7);
    QRandomGenerator random(1252);
    while (bytes.size() < 64 * 1024)
        bytes.append(static_cast<char>(random.bounded(256)));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("program.bin"));
    QVERIFY(testsupport::writeFile(path, bytes));

    const rt1::LoadResult result = rt1::loadFile(path);
    QVERIFY(!result.ok);
    QCOMPARE(result.error, rt1::LoadError::BadLine);
    QCOMPARE(result.failingLine, 1);
}

// Separates two refusals: CannotOpen, where the system itself rejects the path and its reason is
// shown, and NotRegular, where something exists under the name but is not a plain file.
void TestRt1File::cannotOpen_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<rt1::LoadError>("error");
    QTest::addColumn<QString>("reason");
    const QString notRegular = QStringLiteral("keine reguläre Datei");
    // The system's reasons in German, never its own English words.
    QTest::newRow("missing file") << "missing" << rt1::LoadError::CannotOpen << "nicht vorhanden";
    QTest::newRow("links in a loop")
        << "loop" << rt1::LoadError::CannotOpen << "zu viele Ebenen symbolischer Verweise";
    QTest::newRow("folder") << "folder" << rt1::LoadError::NotRegular << notRegular;
    QTest::newRow("named pipe") << "pipe" << rt1::LoadError::NotRegular << notRegular;
    QTest::newRow("device") << "device" << rt1::LoadError::NotRegular << notRegular;
    QTest::newRow("socket") << "socket" << rt1::LoadError::NotRegular << notRegular;
}

// Builds the obstacle the row names, then loads it under a time limit. The kind "missing" has no
// branch, because the path simply stays unused.
void TestRt1File::cannotOpen()
{
    QFETCH(QString, kind);
    QFETCH(rt1::LoadError, error);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(kind + QStringLiteral(".rt1"));
    const QByteArray encoded = QFile::encodeName(path);
    int socketFd = -1;
    if (kind == "folder") {
        path = dir.path();
    } else if (kind == "loop") {
        // QFile::link takes the target first and the name of the link second. other.rt1 points to
        // loop.rt1 and loop.rt1 back to other.rt1, so resolving either one never ends at a file.
        QVERIFY(QFile::link(path, dir.filePath("other.rt1")));
        QVERIFY(QFile::link(dir.filePath("other.rt1"), path));
    } else if (kind == "pipe") {
        QCOMPARE(::mkfifo(encoded.constData(), 0600), 0);
    } else if (kind == "device") {
        // /dev/zero delivers bytes without end, so a load that read until the end of the file
        // would not come back.
        path = QStringLiteral("/dev/zero");
    } else if (kind == "socket") {
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path must fit into the small fixed array of the address. Strictly smaller leaves
        // room for the closing zero, which the zeroed structure already holds.
        QVERIFY(size_t(encoded.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
        // bind is what creates the socket's entry in the folder; nothing needs to listen on it.
        QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    }
    QElapsedTimer clock;
    clock.start();
    rt1::LoadResult result;
    {
        // Opening a pipe to read normally waits for a writer. As in saveIntoUnreadPipeFailsAtOnce,
        // the rescue ends such a wait, so that a load that blocks fails the time check below
        // instead of hanging the whole run.
        const PipeRescue rescue(path);
        result = rt1::loadFile(path);
    }
    // Closed before the checks, since a failed check leaves the function at once and would skip
    // it.
    if (socketFd >= 0)
        ::close(socketFd);

    QVERIFY(!result.ok);
    QCOMPARE(result.error, error);
    QVERIFY(!result.errorText.isEmpty());
    if (!reason.isEmpty())
        QCOMPARE(result.errorText, reason);
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
}

void TestRt1File::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<SaveFault>("fault");
    QTest::newRow("write fails part-way") << SaveFault::FileSizeLimit;
    QTest::newRow("target is a folder") << SaveFault::TargetIsFolder;
}

// Whatever makes the save fail, the old file and the list of entries in the folder must be the
// same afterwards. In the folder row old.rt1 is a bystander that must not be touched either.
void TestRt1File::failedSaveKeepsOldFile()
{
    QFETCH(SaveFault, fault);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray oldBytes("5\r\n6\r\nold contents\r\n");
    const QString oldPath = dir.filePath(QStringLiteral("old.rt1"));
    QVERIFY(testsupport::writeFile(oldPath, oldBytes));
    const QString target =
        fault == SaveFault::TargetIsFolder ? dir.filePath(QStringLiteral("folder.rt1")) : oldPath;
    if (fault == SaveFault::TargetIsFolder)
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.rt1")));
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
    // Taken after the setup and before the save, hidden names included, so that a leftover
    // temporary file changes the later listing.
    const QStringList before = QDir(dir.path()).entryList(all);

    CellImage image = testsupport::kStartImage;
    const QByteArray bytes =
        rt1::encodeLines(rt1::buildLines(image, QStringLiteral("COM1"), firmwareText(image)));
    // Makes sure that the limit of 100 bytes used below really cuts the write short; a smaller
    // content would be saved without an error.
    QVERIFY(bytes.size() > 100);
    rt1::SaveResult saved;
    if (fault == SaveFault::FileSizeLimit) {
        // The limit applies to the whole process, so it lives just for this block. The checks
        // after it run without one.
        const testsupport::FileSizeLimit limit(100);
        QVERIFY(limit.active());
        saved = rt1::saveFile(target, bytes);
    } else {
        saved = rt1::saveFile(target, bytes);
    }
    QVERIFY(!saved.ok);
    QVERIFY(!saved.errorText.isEmpty());
    QCOMPARE(readFile(oldPath), oldBytes);
    QCOMPARE(QDir(dir.path()).entryList(all), before);
    QVERIFY(QFileInfo(target).exists());
    // In the size limit row there is no such folder. entryList gives an empty list for a folder
    // that does not exist, so the check holds for both rows.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("folder.rt1"))).entryList(all), QStringList{});
}

void TestRt1File::saveIntoPipeKeepsThePipe()
{
    // A target that is no regular file is written in place, not replaced by a plain file.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pipePath = dir.filePath(QStringLiteral("pipe.rt1"));
    const QByteArray path = QFile::encodeName(pipePath);
    // A pipe in the file system, readable and writable for its owner; the mode is given in octal.
    QCOMPARE(mkfifo(path.constData(), 0600), 0);
    // Opened for reading without waiting for a writer, so the save's open does not block.
    const int reader = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);

    CellImage image = testsupport::kStartImage;
    const QByteArray bytes = rt1::encodeLines(rt1::buildLines(image, "COM1", "0.0"));
    // Writer and reader are the same thread, so the content must fit into the pipe's buffer.
    // Nobody could empty it while saveFile is still writing.
    const rt1::SaveResult saved = rt1::saveFile(pipePath, bytes);

    QByteArray received(4096, '\0');
    // One read is enough: everything is already in the pipe, and the buffer is larger than the
    // content. A failed read returns -1, which the comparison below treats as no bytes received.
    const ssize_t n = ::read(reader, received.data(), received.size());
    ::close(reader);
    QVERIFY2(saved.ok, qPrintable(saved.errorText));
    QCOMPARE(received.left(n < 0 ? 0 : int(n)), bytes);
    struct stat st
    {
    };
    // lstat looks at the entry itself without following links; S_ISFIFO then shows that the name
    // is still a pipe and was not replaced.
    QCOMPARE(::lstat(path.constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    // Without QDir::System a pipe is left out of the listing.
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("pipe.rt1")});
}

// With nobody reading, there is no one to take the bytes: the save has to report an error at once,
// neither waiting for a reader nor putting a plain file in the pipe's place.
void TestRt1File::saveIntoUnreadPipeFailsAtOnce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pipePath = dir.filePath(QStringLiteral("pipe.rt1"));
    QCOMPARE(mkfifo(QFile::encodeName(pipePath).constData(), 0600), 0);
    QElapsedTimer clock;
    clock.start();
    rt1::SaveResult saved;
    {
        // Were the open to wait for a reader, one comes after two seconds.
        const PipeRescue rescue(pipePath, PipeRescue::Blocked::Writer);
        saved = rt1::saveFile(pipePath, QByteArrayLiteral("1\r\n"));
    }
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!saved.ok);
    QVERIFY(!saved.errorText.isEmpty());
    struct stat st
    {
    };
    QCOMPARE(::lstat(QFile::encodeName(pipePath).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
}

// The table covers when a file may be replaced by a new one and when it must be written in place.
// Replacing needs the right to create and rename in the folder, and it must not lose the owner,
// the group or a second name. In the refused and failed rows inPlace is true simply because the
// old file is still there.
void TestRt1File::saveAsAnotherUser_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<uint>("folderOwner"); // user and group
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<uint>("fileUser");
    QTest::addColumn<uint>("fileGroup");
    QTest::addColumn<bool>("hardLink");
    QTest::addColumn<int>("sizeLimit"); // 0: none
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("inPlace"); // the same file afterwards, not a replacement

    QTest::newRow("own file in own folder: replaced")
        << 0755 << kNobody << 0640 << kNobody << kNogroup << false << 0 << true << false;
    QTest::newRow("own folder, write fails part-way: old file kept")
        << 0755 << kNobody << 0644 << kNobody << kNogroup << false << 100 << false << true;
    // In a root folder with mode 0755 user 65534 cannot create a file, so no replacement can be
    // made beside the old one. The file's own mode 0666 still lets its contents be written.
    QTest::newRow("root's folder, root's file 0666: in place")
        << 0755 << 0u << 0666 << 0u << 0u << false << 0 << true << true;
    QTest::newRow("root's folder, own file: in place")
        << 0755 << 0u << 0644 << kNobody << kNogroup << false << 0 << true << true;
    // The sticky bit lets everybody create files but stops them from renaming over a file of
    // someone else. A new file would also belong to the saver and not to root.
    QTest::newRow("sticky shared folder, root's file 0666: in place, owner kept")
        << 01777 << 0u << 0666 << 0u << 0u << false << 0 << true << true;
    // A new file would get the saver's group 65534, and a user who is not in group 100 cannot
    // assign it. The people sharing the file through that group would lose their access.
    QTest::newRow("group-shared file: in place, group kept")
        << 0755 << kNobody << 0664 << kNobody << kUsers << false << 0 << true << true;
    // Replacing would give the new contents to one name, while the other name kept the old file.
    QTest::newRow("file with a second hard link: in place, link kept")
        << 0755 << kNobody << 0644 << kNobody << kNogroup << true << 0 << true << true;
    QTest::newRow("file not writable: refused")
        << 0755 << 0u << 0644 << 0u << 0u << false << 0 << false << true;
}

// Sets up folder and file as root with the owners and modes of the row, saves as user 65534 in a
// child process, then inspects the result as root again.
void TestRt1File::saveAsAnotherUser()
{
    QFETCH(int, folderMode);
    QFETCH(uint, folderOwner);
    QFETCH(int, fileMode);
    QFETCH(uint, fileUser);
    QFETCH(uint, fileGroup);
    QFETCH(bool, hardLink);
    QFETCH(int, sizeLimit);
    QFETCH(bool, saved);
    QFETCH(bool, inPlace);
    if (::geteuid() != 0)
        QSKIP("only root can make the files of other users that this needs");

    QTemporaryDir base;
    QVERIFY(base.isValid());
    // QTemporaryDir makes its folder accessible to its owner alone. Without this, user 65534 could
    // not even reach the inner folder, and all rows would fail for the wrong reason.
    QCOMPARE(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QString folder = base.filePath(QStringLiteral("folder"));
    const QByteArray folderName = QFile::encodeName(folder);
    QVERIFY(QDir().mkdir(folder));
    QCOMPARE(::chown(folderName.constData(), folderOwner, folderOwner), 0);
    QCOMPARE(::chmod(folderName.constData(), mode_t(folderMode)), 0);
    const QString path = folder + QStringLiteral("/config.rt1");
    const QByteArray fileName = QFile::encodeName(path);
    // Longer than the new contents: a save in place must cut it.
    const QByteArray oldBytes = QByteArray(5000, 'x') + "\r\n";
    QVERIFY(testsupport::writeFile(path, oldBytes));
    QCOMPARE(::chown(fileName.constData(), fileUser, fileGroup), 0);
    QCOMPARE(::chmod(fileName.constData(), mode_t(fileMode)), 0);
    const QString link = base.filePath(QStringLiteral("link.rt1"));
    if (hardLink)
        QCOMPARE(::link(fileName.constData(), QFile::encodeName(link).constData()), 0);
    // Taken after the hard link is made and before the save; the inode number is what tells the
    // same file from a replacement.
    const struct stat before = statOf(path);

    CellImage image = testsupport::kStartImage;
    const QByteArray bytes = rt1::encodeLines(rt1::buildLines(image, "COM1", "0.0"));
    const std::optional<rt1::SaveResult> result = saveAsNobody(path, bytes, rlim_t(sizeLimit));

    QVERIFY(result);
    QCOMPARE(result->ok, saved);
    QCOMPARE(result->errorText.isEmpty(), saved);
    // The message must also tell the user that the old contents are still there, which the next
    // comparison then verifies.
    if (!saved)
        QVERIFY2(result->errorText.endsWith("; der alte Inhalt ist erhalten"),
                 qPrintable(result->errorText));
    QCOMPARE(readFile(path), saved ? bytes : oldBytes);
    const struct stat after = statOf(path);
    // A replacement is made beside the old file and so has an inode number of its own; a file
    // written in place keeps its number.
    QCOMPARE(after.st_ino == before.st_ino, inPlace);
    // Owner, group and mode must be unchanged whichever way was taken. For a replaced file this
    // means that the new one took over the old mode, such as 0640 in the first row.
    QCOMPARE(after.st_uid, uid_t(fileUser));
    QCOMPARE(after.st_gid, gid_t(fileGroup));
    QCOMPARE(after.st_mode & 07777, mode_t(fileMode));
    QCOMPARE(after.st_nlink, nlink_t(hardLink ? 2 : 1));
    if (hardLink)
        QCOMPARE(readFile(link), bytes);
    // No temporary file stays behind.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("config.rt1")});
}

// A file with a second name is written over itself; a full disk (here a file size limit)
// never leaves it half written: room for a longer content is taken before a byte changes,
// and a write that fails part-way puts the old bytes back.
void TestRt1File::inPlaceKeepsOldBytes_data()
{
    QTest::addColumn<int>("oldSize");
    QTest::addColumn<int>("newSize");
    QTest::addColumn<int>("sizeLimit"); // 0: none
    QTest::newRow("shorter, written") << 5000 << 600 << 0;
    QTest::newRow("longer, written") << 300 << 600 << 0;
    // The new content needs 700 bytes but the limit is 600. Taking the extra room fails first,
    // before any of the 500 old bytes is overwritten.
    QTest::newRow("longer, no room for it") << 500 << 700 << 600;
    // The new content is shorter, so no room is needed and the write starts; it stops at byte 100.
    // Just those first 100 bytes can have changed, and putting them back stays within the same
    // limit.
    QTest::newRow("shorter, fails part-way") << 5000 << 600 << 100;
}

void TestRt1File::inPlaceKeepsOldBytes()
{
    QFETCH(int, oldSize);
    QFETCH(int, newSize);
    QFETCH(int, sizeLimit);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("geraet.rt1");
    const QString second = dir.filePath("zweiter Name.rt1");
    // The two bytes of CR LF count towards the size, so 5000 means 4998 letters and the line end.
    // Old and new use different letters, which makes a mixture of both visible.
    const QByteArray oldBytes = QByteArray(oldSize - 2, 'a') + "\r\n";
    const QByteArray bytes = QByteArray(newSize - 2, 'n') + "\r\n";
    QVERIFY(testsupport::writeFile(path, oldBytes));
    // The second name is what makes saveFile write over the file itself instead of replacing it.
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()), 0);
    rt1::SaveResult saved;
    {
        // The optional sets the limit just in the rows that have one and lifts it at the end of
        // the block, before the files are read back.
        std::optional<testsupport::FileSizeLimit> limit;
        if (sizeLimit != 0) {
            limit.emplace(rlim_t(sizeLimit));
            QVERIFY(limit->active());
        }
        saved = rt1::saveFile(path, bytes);
    }
    QCOMPARE(saved.ok, sizeLimit == 0);
    QCOMPARE(saved.errorText, sizeLimit == 0 ? QString()
                                             : QString("Grenze für die Dateigröße erreicht; der "
                                                       "alte Inhalt ist erhalten"));
    QCOMPARE(readFile(path), sizeLimit == 0 ? bytes : oldBytes);
    // Both names must still show the same contents, after a good save as well as after a failed
    // one.
    QCOMPARE(readFile(second), readFile(path));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"geraet.rt1", "zweiter Name.rt1"}));
}

// The name is the time, then the last part of the port's path. A colon or blank in it becomes an
// underscore, so "COM 5:" gives COM_5_, while hyphens and underscores stay.
void TestRt1File::backupNames_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("name");
    QTest::newRow("COM1") << "COM1"
                          << "2026-12-14_09-05-07_COM1.rt1";
    QTest::newRow("device file") << "/dev/ttyUSB0"
                                 << "2026-12-14_09-05-07_ttyUSB0.rt1";
    QTest::newRow("stable name") << "/dev/serial/by-id/usb-FTDI_FT232R_A10K:3-if00"
                                 << "2026-12-14_09-05-07_usb-FTDI_FT232R_A10K_3-if00.rt1";
    QTest::newRow("blank and colon") << "COM 5:"
                                     << "2026-12-14_09-05-07_COM_5_.rt1";
}

void TestRt1File::backupNames()
{
    QFETCH(QString, port);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QDateTime when(QDate(2026, 12, 14), QTime(9, 5, 7));
    const QString path = rt1::backupPath(dir.path(), port, when);
    QCOMPARE(path, dir.filePath(name));
    // A second backup in the same second gets a name of its own.
    QVERIFY(testsupport::writeFile(path, "x"));
    // chopped(4) takes off ".rt1", so the expected name ends in COM1_2.rt1. The file written just
    // before is needed, because the path is chosen by what already exists in the folder.
    QCOMPARE(rt1::backupPath(dir.path(), port, when), dir.filePath(name.chopped(4) + "_2.rt1"));
}

void TestRt1File::backupsKeepTheNewest_data()
{
    // Beside twenty backups, something named like a backup and older than all of them.
    QTest::addColumn<QString>("other");
    QTest::newRow("the user's own configuration") << "own file";
    QTest::newRow("a symbolic link") << "link";
    QTest::newRow("a backup copied under another name") << "copy";
    QTest::newRow("a file that is no configuration") << "junk";
    QTest::newRow("a folder") << "folder";
}

// Fills the folder with twenty backups, adds files that must survive, and writes one backup more,
// which makes writeBackup clear out the oldest one.
void TestRt1File::backupsKeepTheNewest()
{
    QFETCH(QString, other);
    QTemporaryDir dir;
    const QString folder = dir.filePath("backups");
    QVERIFY(QDir().mkpath(folder));
    const CellImage cells = pattern(37);
    // The seconds 0 to 19 give twenty different names whose alphabetical order is also their order
    // in time. writeBackup returns an empty text on success.
    for (int i = 0; i < 20; ++i) {
        const QString path =
            rt1::backupPath(folder, "COM1", QDateTime(QDate(2026, 1, 1), QTime(0, 0, i)));
        QCOMPARE(rt1::writeBackup(path, cells, "COM1"), QString());
    }
    const QString oldest = folder + "/2026-01-01_00-00-00_COM1.rt1";
    QVERIFY(QFile::exists(oldest));
    // The user's own files, saved as the window saves them.
    const QByteArray ownBytes = rt1::encodeLines(rt1::buildLines(cells, "COM1", "0.0"));
    QVERIFY(testsupport::writeFile(folder + "/anlage.rt1", ownBytes));
    QVERIFY(testsupport::writeFile(folder + "/2026-01-01_notes.txt", "x"));
    const QString target = dir.filePath("kunde.rt1");
    QVERIFY(testsupport::writeFile(target, ownBytes));
    // The year 1999 sorts before all the real backups, so clearing out by name alone would pick
    // this entry first.
    const QString lookalike = folder + "/1999-12-31_23-59-59_Kunde-Mueller-Anlage.rt1";
    if (other == "own file")
        QVERIFY(testsupport::writeFile(lookalike, ownBytes));
    else if (other == "link")
        QVERIFY(QFile::link(target, lookalike));
    else if (other == "copy")
        QVERIFY(QFile::copy(oldest, lookalike));
    else if (other == "junk")
        QVERIFY(testsupport::writeFile(lookalike, "x"));
    else
        QVERIFY(QDir().mkpath(lookalike + "/inside"));

    const QString path =
        rt1::backupPath(folder, "COM2", QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    QCOMPARE(rt1::writeBackup(path, cells, "COM2"), QString());

    // The oldest backup goes; nothing else does.
    const QStringList left =
        QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    // Twenty backups plus the new one minus the oldest make 20. The other three are anlage.rt1,
    // the notes file and the lookalike.
    QCOMPARE(left.size(), 20 + 3);
    QVERIFY(!left.contains("2026-01-01_00-00-00_COM1.rt1"));
    // The second oldest is still there, so exactly one backup was removed.
    QVERIFY(left.contains("2026-01-01_00-00-01_COM1.rt1"));
    QVERIFY(left.contains("2026-12-14_09-00-00_COM2.rt1"));
    QVERIFY(left.contains("anlage.rt1") && left.contains("2026-01-01_notes.txt"));
    // Holds for all rows: the entry is a symbolic link just in the row that made one, so a link
    // that was replaced by a copy of its target would be noticed. The target itself is compared
    // below.
    QVERIFY(QFileInfo(lookalike).isSymLink() == (other == "link"));
    QVERIFY(QFileInfo::exists(lookalike));
    QCOMPARE(testsupport::readFile(target), ownBytes);
    if (other == "folder")
        QVERIFY(QFileInfo(lookalike + "/inside").isDir());
    const rt1::LoadResult loaded = rt1::loadFile(path);
    QVERIFY(loaded.ok);
    QCOMPARE(loaded.cells, cells);
    QCOMPARE(loaded.portName, QString("COM2"));
}

void TestRt1File::backupNotWritten()
{
    QTemporaryDir dir;
    const CellImage cells = pattern(37);
    // A folder that cannot be made: the reason, and nothing written.
    QVERIFY(testsupport::writeFile(dir.filePath("plain"), "x"));
    // "plain" is a file, so no folder can be made beneath it, not even by root. That makes this
    // failure independent of the user who runs the test.
    QCOMPARE(rt1::writeBackup(dir.filePath("plain/backups/a.rt1"), cells, "COM2"),
             QString("Ordner %1 kann nicht angelegt werden").arg(dir.filePath("plain/backups")));

    // A full disk, as far as the writer can tell: said in German with the folder, and no
    // part of the file left behind.
    const QString folder = dir.filePath("backups");
    QVERIFY(QDir().mkpath(folder));
    // Declared outside the block so that the limit is lifted again before the text is compared.
    // The 128 number lines alone come to more than 100 bytes, so the write is bound to fail.
    QString error;
    {
        const testsupport::FileSizeLimit limit(100);
        QVERIFY(limit.active());
        error = rt1::writeBackup(folder + "/b.rt1", cells, "COM2");
    }
    QCOMPARE(error, QString("Grenze für die Dateigröße erreicht (Ordner %1)").arg(folder));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

// The codes are given by their errno names, since the numbers differ between systems. Two rows
// cover the fallbacks: one reason taken from the general table, and one unknown number that must
// appear in the text itself.
void TestRt1File::writeErrorReasons_data()
{
    QTest::addColumn<int>("errorNumber");
    QTest::addColumn<QString>("reason");
    QTest::newRow("full disk") << ENOSPC << "kein Platz mehr auf dem Datenträger";
    QTest::newRow("file size limit") << EFBIG << "Grenze für die Dateigröße erreicht";
    QTest::newRow("quota") << EDQUOT << "Speicherplatz-Kontingent erschöpft";
    QTest::newRow("read-only file system") << EROFS << "Datenträger schreibgeschützt";
    QTest::newRow("no right") << EACCES << "keine Schreibberechtigung";
    QTest::newRow("input/output error") << EIO << "Ein-/Ausgabefehler";
    QTest::newRow("from the system's table") << EXDEV << "auf einem anderen Datenträger";
    QTest::newRow("anything else") << 9999 << "Systemfehler 9999";
}

void TestRt1File::writeErrorReasons()
{
    QFETCH(int, errorNumber);
    QFETCH(QString, reason);
    QCOMPARE(writeErrorReason(errorNumber), reason);
}

// A name whose bytes are no UTF-8: saved and loaded under exactly those bytes, and found
// again from what a dialog or a drop makes of it.
void TestRt1File::rawNames()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    // The byte 0xFF does not occur in valid UTF-8, so ordinary decoding would lose it.
    // pathFromNative gives a QString from which saveFile and loadFile can get the exact bytes
    // back.
    const QString raw = pathFromNative(folder + "/bad\xff.rt1");
    const QByteArray bytes =
        rt1::encodeLines(rt1::buildLines(testsupport::kStartImage, "COM1", "0.0"));

    const rt1::SaveResult saved = rt1::saveFile(raw, bytes);
    QVERIFY2(saved.ok, qPrintable(saved.errorText));
    QVERIFY(!QFile::exists(QString::fromUtf8(folder + "/bad\xff.rt1"))); // no lossy twin
    struct stat st = {};
    // Asks the system with the raw bytes, without any conversion by Qt, and so proves the name
    // that is really on the disk.
    QCOMPARE(::stat(folder + "/bad\xff.rt1", &st), 0);
    QCOMPARE(qint64(st.st_size), qint64(bytes.size()));
    const rt1::LoadResult loaded = rt1::loadFile(raw);
    QVERIFY2(loaded.ok, qPrintable(loaded.errorText));
    QCOMPARE(loaded.cells, testsupport::kStartImage);

    // A dialog lists the name decoded, with U+FFFD for the byte; a drop brings it encoded.
    const QString lossy = QFile::decodeName(folder + "/bad\xff.rt1");
    QVERIFY(lossy.contains(QChar::ReplacementCharacter));
    QCOMPARE(fs::recoverRawName(lossy), raw);
    // In a URL the byte arrives as %FF and is still intact, so the exact name can be recovered
    // without searching the folder.
    QCOMPARE(fs::localFileOf(QUrl::fromEncoded("file://" + folder + "/bad%FF.rt1")), raw);
    // Two names that read alike: neither is guessed.
    QVERIFY(rt1::saveFile(pathFromNative(folder + "/bad\xfe.rt1"), bytes).ok);
    // bad\xff.rt1 and bad\xfe.rt1 now both decode to the same text with U+FFFD. The name comes
    // back unchanged, so the wrong file is not picked.
    QCOMPARE(fs::recoverRawName(lossy), lossy);
    // A name that exists as given is left alone.
    const QString plain = dir.filePath(QString::fromUtf8("gerät.rt1"));
    QVERIFY(rt1::saveFile(plain, bytes).ok);
    QCOMPARE(fs::recoverRawName(plain), plain);
}

// The main function made here starts a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestRt1File)

#include "tst_rt1file.moc"
