#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <optional>

// Runs `work` in a forked child with the rights of user and group 65534 and returns what
// it returned, or nothing when the child failed or took longer than timeoutMs. For cases
// whose point is a missing right, which root (as in CI) never lacks. Without root the
// child keeps the caller's rights.
std::optional<QByteArray> runAsNobody(const std::function<QByteArray()> &work,
                                      int timeoutMs = 10000);

// For QProcess::setChildProcessModifier: the child becomes user and group 65534, or ends
// with exit status 3.
void becomeNobody();

// A copy of a program of this build that user nobody can start, for a test that starts it
// as nobody: the build folder may lie where nobody cannot enter, as a checkout in root's
// home folder (mode 700) does. The copy lies in a folder of its own under the temporary
// folder (mode 755), which goes with this object; the program is started there. It needs
// nothing of the build folder: this project's libraries are linked into it, and the
// system's that it loads lie in the system's folders.
class ProgramForNobody
{
public:
    explicit ProgramForNobody(const QString &program);
    ProgramForNobody(const ProgramForNobody &) = delete;
    ProgramForNobody &operator=(const ProgramForNobody &) = delete;

    // The copy, empty when nobody could not start it; errorText() then says why.
    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    QString errorText() const { return m_error; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_error;
};
