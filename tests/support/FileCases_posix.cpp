/*
 * Makes, removes and re-modes files through direct POSIX calls, and runs work or a whole program
 * as user nobody. Folder paths are encoded by QFile::encodeName, while a raw name is appended
 * unconverted, so it need not be valid UTF-8. Both ways of running as nobody need effective user
 * root and report a refusal through an empty optional and `why`.
 */
#include "FileCases.h"

#include "AsNobody.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {
// Bounds each of two waits: a hanging program can take 20 s to time out and up to 20 s more after
// the kill.
constexpr int kRunMs = 20000;

bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}
} // namespace

bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

bool writeFileNamed(const QString &folder, const QByteArray &name, const QByteArray &bytes)
{
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    // close() comes first so that the descriptor is released even after a failed or short write.
    return ::close(fd) == 0 && written;
}

bool removeFileNamed(const QString &folder, const QByteArray &name)
{
    return ::unlink((QFile::encodeName(folder) + '/' + name).constData()) == 0;
}

bool openToEveryone(const QString &folder)
{
    bool done = setMode(folder, 0755);
    QDirIterator entries(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        // setMode() stands before `&& done` so that one failure does not keep later entries from
        // being changed. Links are skipped because chmod would change their target.
        if (!entry.isSymLink())
            done = setMode(entry.filePath(), entry.isDir() ? 0755 : 0644) && done;
    }
    return done;
}

bool closeToOthers(const QString &path)
{
    return setMode(path, 0600);
}

std::optional<QByteArray> asNobody(const std::function<QByteArray()> &work, QString &why)
{
    if (::geteuid() != 0) {
        why = QStringLiteral("only root can become user nobody");
        return std::nullopt;
    }
    std::optional<QByteArray> result = ::runAsNobody(work);
    if (!result)
        why = QStringLiteral("the work as user nobody failed or did not end in time");
    return result;
}

std::optional<ProgramRun> runProgramAsNobody(const QString &program, const QStringList &arguments,
                                             QString &why)
{
    if (::geteuid() != 0) {
        why = QStringLiteral("only root can become user nobody");
        return std::nullopt;
    }
    const ProgramForNobody copy(program);
    if (copy.path().isEmpty()) {
        why = copy.errorText();
        return std::nullopt;
    }
    QProcess process;
    process.setWorkingDirectory(copy.folder());
    // Runs in the child between fork and exec, so this process keeps its root rights.
    process.setChildProcessModifier(becomeNobody);
    process.start(copy.path(), arguments);
    ProgramRun run;
    // Also false when the program could not start; exitCode then stays -1.
    if (!process.waitForFinished(kRunMs)) {
        process.kill();
        process.waitForFinished(kRunMs);
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace testsupport
