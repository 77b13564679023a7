#pragma once

// What a zarvikctl run stopped by a signal shows: the cell it stopped at in its last line,
// and the port closed behind it.

#include "LockFiles.h"
#include "ZarvikctlRun.h"

#include <QRegularExpression>
#include <QTest>

namespace ctltest {

// `run`, a read-out or a programming on `terminal`, stopped in the exchange: its last line
// names the cell it stopped at (5 to 119), for a programming with the cells programmed before
// it; no lock file of the terminal is left. `cell` is that cell, -1 where the line names none.
// A failed check fails the test: the caller returns on QTest::currentTestFailed().
inline void checkStopped(const Run &run, const QString &terminal, bool programming, int &cell)
{
    cell = -1;
    const QString last = run.errLines().isEmpty() ? QString() : run.errLines().last();
    const QRegularExpression where(programming
                                       ? "^abgebrochen bei Zelle (\\d+); Zellen 0 bis (\\d+) sind "
                                         "programmiert, Zelle (\\d+) vielleicht \\(Schreiben "
                                         "gesendet, Echo nicht abgewartet\\)$"
                                       : "^abgebrochen bei Zelle (\\d+)$");
    const QRegularExpressionMatch match = where.match(last);
    QVERIFY2(match.hasMatch(), qPrintable(run.report()));
    cell = match.captured(1).toInt();
    QVERIFY2(cell >= 5 && cell < 120, qPrintable(QString::number(cell) + run.report()));
    if (programming) {
        QCOMPARE(match.captured(2).toInt(), cell - 1);
        QCOMPARE(match.captured(3).toInt(), cell);
    }
    // The port is closed: its lock file is gone.
    QVERIFY2(!lockfiles::anyLockOf(terminal), qPrintable(terminal));
}

} // namespace ctltest
