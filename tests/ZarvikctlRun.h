/*
 * Starts the program as a child process, waits for its end and collects its exit code and output;
 * further helpers build, write and read the files it works on. Failures come back as plain values
 * (-1, false or empty bytes), which the calling test has to check.
 */
#pragma once

// Runs the zarvikctl executable for the end-to-end tests and prepares their files.

#include "ConfigImage.h"
#include "Rt1File.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

namespace ctltest {

inline constexpr int kRunMs = 20000;

struct Run
{
    // Stays -1, with both texts empty, when the program did not start, crashed or ran longer than
    // kRunMs.
    int exitCode = -1;
    QString out;
    QString err;
    QStringList outLines() const { return out.split('\n', Qt::SkipEmptyParts); }
    QStringList errLines() const { return err.split('\n', Qt::SkipEmptyParts); }
};

inline Run zarvikctl(const QStringList &arguments)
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

inline QByteArray fileBytes(const zarvik::CellImage &cells, const QString &port)
{
    return zarvik::rt1::encodeLines(
        zarvik::rt1::buildLines(cells, port, zarvik::firmwareText(cells)));
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Empty for a file that cannot be opened as well as for an empty one.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace ctltest
