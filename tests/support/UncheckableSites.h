#pragma once

#include "FileCases.h"
#include "FileLinks.h"
#include "SiteCells.h"
#include "TestSupport.h"
#include "ZarvikctlRun.h"

#include <QDir>
#include <QStringList>

// The systems check and report are tried on, each a folder of the help text's pair (a.rt1,
// b.rt1) with one file beside it that cannot be checked.
namespace ctltest {

// The help text's pair, as a file.
inline QByteArray pairBytes()
{
    return fileBytes(sitetest::cells({.receiveFrom = 1, .own = 1, .target = 1}), "COM1");
}

// A device file whose line 61 is no number.
inline QByteArray badLineBytes()
{
    QStringList bad = zarvik::rt1::buildLines(
        sitetest::cells({.receiveFrom = 1, .own = 2, .target = 3}), QStringLiteral("COM1"), "0.0");
    bad[60] = QStringLiteral("x");
    return zarvik::rt1::encodeLines(bad);
}

// Under `root`: the pair in each of `folders` and in fifo/, verweis/, geraet/, kreis/ and
// geheim/, where geheim/pumpe.rt1 is for the caller to close to others; cp1252/ with a
// receiver zentrale.rt1 that waits for the cyclic messages of a device that does not send.
// On Linux also fifo/pumpe.rt1 (a FIFO), verweis/pumpe.rt1 (a link that leads nowhere),
// geraet/pumpe.rt1 (a link to /dev/zero), kreis/pumpe.rt1 (a link to itself) and, under a
// Windows-1252 name from an old system, cp1252/"Pumpe\xe4.rt1", its sender; `posixFiles`
// says whether those were made. False where a common one could not be.
inline bool writeUncheckableSites(const QString &root, const QStringList &folders, bool &posixFiles)
{
    using testsupport::writeFile;
    QDir dir(root);
    const QString at = root + QLatin1Char('/');
    const QByteArray pair = pairBytes();
    for (const QString &folder :
         folders + QStringList{"fifo", "verweis", "geraet", "kreis", "geheim"}) {
        if (!dir.mkdir(folder) || !writeFile(at + folder + "/a.rt1", pair) ||
            !writeFile(at + folder + "/b.rt1", pair))
            return false;
    }
    if (!writeFile(at + "geheim/pumpe.rt1", pair) || !dir.mkdir("cp1252") ||
        !writeFile(at + "cp1252/zentrale.rt1",
                   fileBytes(sitetest::cells({.receiveFrom = 2, .own = 1, .target = 2, .flags = 0}),
                             "COM1")))
        return false;
    posixFiles =
        testsupport::onLinux() &&
        testsupport::writeFileNamed(
            at + "cp1252", "Pumpe\xe4.rt1",
            fileBytes(sitetest::cells(
                          {.receiveFrom = 1, .own = 2, .target = 1, .flags = sitetest::kCyclic}),
                      "COM1")) &&
        testsupport::makeFifo(at + "fifo/pumpe.rt1") &&
        testsupport::makeSymbolicLink(at + "verweis/fehlt.rt1", at + "verweis/pumpe.rt1") &&
        testsupport::makeSymbolicLink("/dev/zero", at + "geraet/pumpe.rt1") &&
        testsupport::makeSymbolicLink("pumpe.rt1", at + "kreis/pumpe.rt1");
    return true;
}

} // namespace ctltest
