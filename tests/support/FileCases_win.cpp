#include "FileCases.h"

namespace testsupport {

namespace {
const QString kNoUser = QStringLiteral("Windows has no user nobody to drop to");
} // namespace

bool makeFifo(const QString &)
{
    return false;
}

// Names on Windows are UTF-16: no name holds bytes that are no UTF-8.
bool writeFileNamed(const QString &, const QByteArray &, const QByteArray &)
{
    return false;
}

bool removeFileNamed(const QString &, const QByteArray &)
{
    return false;
}

bool openToEveryone(const QString &)
{
    return true;
}

bool closeToOthers(const QString &)
{
    return false;
}

std::optional<QByteArray> asNobody(const std::function<QByteArray()> &, QString &why)
{
    why = kNoUser;
    return std::nullopt;
}

std::optional<ProgramRun> runProgramAsNobody(const QString &, const QStringList &, QString &why)
{
    why = kNoUser;
    return std::nullopt;
}

} // namespace testsupport
