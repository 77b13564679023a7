#pragma once

// A serial port as a machine lays it out, for the tests whose point is a user outside its
// group. POSIX only.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

// Hands the terminal `path` to root and group dialout with the rights `mode`. Needs root. A
// failed step fails the test: the caller returns on QTest::currentTestFailed().
inline void handToGroupDialout(const QString &path, mode_t mode)
{
    const group *dialout = ::getgrnam("dialout");
    QVERIFY(dialout != nullptr);
    const QByteArray name = QFile::encodeName(path);
    QCOMPARE(::chown(name.constData(), 0, dialout->gr_gid), 0);
    QCOMPARE(::chmod(name.constData(), mode), 0);
}

} // namespace testsupport
