#pragma once

// Runs the zarvikctl executable for the end-to-end tests and prepares their files.

#include "ConfigImage.h"
#include "Rt1File.h"
#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QStringList>

namespace ctltest {

inline constexpr int kRunMs = 20000;

// zarvikctl's text as it writes it to a pipe with --utf8: UTF-8 (on Linux also without),
// with CR LF line ends on Windows.
inline QString decoded(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).remove(QLatin1Char('\r'));
}

inline QStringList lines(const QString &text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

struct Run
{
    int exitCode = -1; // -1 when it crashed or did not end in time
    QString out;
    QString err;
    QStringList outLines() const { return lines(out); }
    QStringList errLines() const { return lines(err); }
    // For a failure message: how it ended and everything it wrote, a sanitizer's report
    // among it.
    QString report() const
    {
        return QStringLiteral("exit %1\n--- stdout\n%2--- stderr\n%3").arg(exitCode).arg(out, err);
    }
};

// Waits (bounded) for a started zarvikctl and collects what it wrote, also when it crashed
// or hung (then it is killed).
inline Run finishRun(QProcess &process)
{
    Run run;
    if (!process.waitForFinished(kRunMs)) {
        process.kill();
        process.waitForFinished(kRunMs);
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    run.out = decoded(process.readAllStandardOutput());
    run.err = decoded(process.readAllStandardError());
    return run;
}

#ifdef ZARVIKCTL_PATH
// With --utf8 first, for this reader of UTF-8: on Windows zarvikctl writes a pipe in the
// console's code page otherwise (tst_consoletext and tests/wine read that).
inline Run zarvikctl(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(ZARVIKCTL_PATH),
                  QStringList{QStringLiteral("--utf8")} + arguments);
    return finishRun(process);
}
#endif

// A path for `name` in a folder of its own below `dir`: a file with no other device files
// beside it belongs to no system, so zarvikctl programs it without reading the device first.
inline QString aloneIn(const QString &dir, const QString &name)
{
    const QString folder = QDir(dir).filePath(name.section(QLatin1Char('.'), 0, 0));
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}

inline QByteArray fileBytes(const zarvik::CellImage &cells, const QString &port)
{
    return zarvik::rt1::encodeLines(
        zarvik::rt1::buildLines(cells, port, zarvik::firmwareText(cells)));
}

using testsupport::readFile;
using testsupport::writeFile;

// An expected line with "@" for the test's folder, its paths as the system writes them.
inline QString expectedLine(QString line, const QString &folder)
{
    return QDir::toNativeSeparators(line.replace(QLatin1Char('@'), folder));
}

inline QStringList expectedLines(QStringList lines, const QString &folder)
{
    for (QString &line : lines)
        line = expectedLine(line, folder);
    return lines;
}

// The golden file of a read-out, with the port the test used in line 129.
inline QByteArray goldenReadout(const QString &name, const QString &port)
{
    return readFile(testsupport::dataFile(name)).replace("@PORT@", port.toLocal8Bit());
}

} // namespace ctltest
