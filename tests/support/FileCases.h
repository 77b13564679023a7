#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Files that only POSIX systems have, for the rows that need them: a FIFO, a name whose bytes
// are no UTF-8, a file read by a user without the right to it. On Windows each says that it
// cannot be (false, nothing, or why).
namespace testsupport {

bool makeFifo(const QString &path);

// Writes a file in `folder` whose name is exactly the bytes `name`, and removes it (Qt's
// removal of a folder cannot).
bool writeFileNamed(const QString &folder, const QByteArray &name, const QByteArray &bytes);
bool removeFileNamed(const QString &folder, const QByteArray &name);

// Makes the folder and everything in it readable by every user, and the folder enterable.
bool openToEveryone(const QString &folder);
// Lets only the owner (root, in CI) read or write the file, or read the folder.
bool closeToOthers(const QString &path);

// `work` in a child process with the rights of user nobody (AsNobody.h): what it returned,
// or nothing and why not.
std::optional<QByteArray> asNobody(const std::function<QByteArray()> &work, QString &why);

// A program of this build run as user nobody, from a copy that nobody may start (in the
// copy's folder); bounded in time. Nothing and why not where it cannot be run so.
struct ProgramRun
{
    int exitCode = -1; // -1 when it crashed or did not end in time
    QByteArray out;
    QByteArray err;
};
std::optional<ProgramRun> runProgramAsNobody(const QString &program, const QStringList &arguments,
                                             QString &why);

} // namespace testsupport
