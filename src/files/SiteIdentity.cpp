#include "SiteIdentity.h"

#include "Backups.h"
#include "SameFile.h"
#include "SiteFiles.h"
#include "VisibleText.h"

#include <QFileInfo>

namespace zarvik {

namespace {

// A configuration as a programming leaves it in the device: the window's show rules, cells
// 60 to 62 as every programming sends them. Cells 124 to 127 (the tool's version, the
// firmware) say nothing of which device it is.
CellImage asProgrammed(CellImage cells)
{
    applyShowRules(cells, Mode::Normal);
    applyProgrammingStart(cells);
    return cells;
}

bool sameConfiguration(const CellImage &a, const CellImage &b)
{
    const CellImage x = asProgrammed(a);
    const CellImage y = asProgrammed(b);
    for (int i = 0; i < cell::kToolVersionMajor; ++i) {
        if (x[i] != y[i])
            return false;
    }
    return true;
}

QStringList otherFilesOf(const QString &file)
{
    QString problem;
    QStringList others = siteFilesIn(QFileInfo(file).absolutePath(), problem);
    others.erase(std::remove_if(others.begin(), others.end(),
                                [&](const QString &other) { return sameFile(other, file); }),
                 others.end());
    return others;
}

} // namespace

bool inSystem(const QString &file)
{
    // The backups beside a backup are earlier reads, no other devices of a system.
    return !file.isEmpty() && !rt1::isBackupFile(file) && !otherFilesOf(file).isEmpty();
}

std::optional<OtherDevice> otherDeviceOfSystem(const QString &file, const CellImage &programmed,
                                               const CellImage &device)
{
    CellImage start;
    initdata(start);
    if (sameConfiguration(device, start) ||
        device[cell::kOwnAddress] == programmed[cell::kOwnAddress])
        return std::nullopt;
    std::optional<OtherDevice> byAddress;
    for (const QString &other : otherFilesOf(file)) {
        const rt1::LoadResult loaded = loadSiteFile(other);
        if (!loaded.ok)
            continue;
        const OtherDevice candidate{other, loaded.cells[cell::kOwnAddress]};
        if (sameConfiguration(device, loaded.cells))
            return candidate;
        if (!byAddress && device[cell::kOwnAddress] == loaded.cells[cell::kOwnAddress])
            byAddress = candidate;
    }
    return byAddress;
}

QString otherDeviceText(const OtherDevice &other, const QString &file, const CellImage &programmed)
{
    return QStringLiteral("%1 (Adresse %2), nicht %3 (Adresse %4)")
        .arg(visibleText(QFileInfo(other.file).fileName()))
        .arg(other.ownAddress)
        .arg(visibleText(QFileInfo(file).fileName()))
        .arg(programmed[cell::kOwnAddress]);
}

} // namespace zarvik
