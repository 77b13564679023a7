#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <utility>

// The questions the program asks the file system, answered once per platform
// (FileSystem_posix.cpp, FileSystem_win.cpp). Every path is used exactly as given: on POSIX
// systems a name's bytes that are no UTF-8 are kept as NativePath describes. Failures are the
// system's error numbers (errno values on both platforms); systemErrorText() words them.
namespace zarvik::fs {

// What a path leads to, links followed.
enum class Kind { Missing, Regular, Folder, Other };
// What a Kind::Other is.
enum class Special { None, Pipe, Socket, Device };
struct Status
{
    Kind kind = Kind::Missing;
    int errorNumber = 0; // why it could not be looked at (ENOENT when missing)
    int names = 0;       // hard links of a regular file
    Special special = Special::None;
    bool link = false; // the name itself is a symbolic link, also one that leads nowhere
};
Status status(const QString &path);

// The names of a folder's entries (without "." and ".."), each exactly as the system has it,
// in the system's order. Returns 0 or the error number.
int folderEntries(const QString &folder, QStringList &names);

// Whether this user may write the file, or make files in the folder. A file without any
// write right (mode 444, or read-only on Windows) is write-protected for everybody, root too.
bool mayWrite(const QString &path);

// Whether both paths lead to one file or folder (device and inode; Windows: the volume and
// file index), however spelt or linked; `bothExist` says whether that could be asked.
bool sameObject(const QString &a, const QString &b, bool &bothExist);
// What sameObject compares, for many paths at once: nothing where the path cannot be looked
// at.
using ObjectId = std::pair<quint64, quint64>;
std::optional<ObjectId> objectId(const QString &path);

// Whether the folder belongs to one of the kernel's own file systems (proc, sysfs, …),
// whose files may block whoever reads them.
bool isKernelFileSystem(const QString &folder);

// Opens a regular file for reading. A pipe, a socket or a device is refused (notRegular)
// without waiting for a writer. Returns 0 or the error number.
int openForReading(QFile &file, const QString &path, bool &notRegular);
// Makes or empties a file and opens it for writing with the given further modes.
int openForWriting(QFile &file, const QString &path, QIODevice::OpenMode modes = {});

// Writes the bytes over the file itself (a device, a pipe, a file with further names). A
// regular file keeps its old bytes until the new ones are all written and on the disk: room
// for a longer content is taken before any byte is changed, and on any failure the old bytes
// are put back. `partly` (where given) says whether a failure left the file neither old nor
// new, because putting the old bytes back failed too. A pipe nobody reads fails at once.
int writeInPlace(const QString &path, const QByteArray &bytes, bool *partly = nullptr);
// Puts a file with the bytes in the path's place in one step, so that a failure leaves the
// old file whole. A file of another owner or group, or one in a folder where no new file
// can be made, is written in place instead, so it keeps owner, group and rights. A link
// is followed: its target is replaced.
int replaceFile(const QString &path, const QByteArray &bytes, bool *partly = nullptr);
// Makes `path` as a new file, whole or not at all: the bytes go to a temporary file beside
// it, which is put in place only once they are on the disk, and never over an existing
// file or a link, also one that leads nowhere (EEXIST).
int writeNewFile(const QString &path, const QByteArray &bytes);

// The temporary files those writes make beside their file: ".zarvik-<process id>-<random>.tmp".
// Removes from `folder` those that a run left behind (killed, crashed), never one that a
// running program still writes. Called where a run writes into a folder or opens it as a
// system's.
void removeLeftTemporaries(const QString &folder);

// Whether a file in `folder` can have the name `fileName` as far as its length goes: at
// most 255 bytes in the system's encoding (or what the folder's file system allows), on
// Windows 255 UTF-16 units.
bool nameFits(const QString &folder, const QString &fileName);

// Adds the bytes at the end of `path`, made when missing (never through a link), in one
// write, and waits until they are on the disk: a crash or a full disk leaves every earlier
// byte as it was. Returns 0 or the error number.
int appendToFile(const QString &path, const QByteArray &bytes);

// A name from a dialog or a drop that lost bytes which are no UTF-8 (shown as U+FFFD) is
// looked up in its folder: where exactly one entry fits, that entry's name as the system
// has it. Any other path comes back as it is.
QString recoverRawName(const QString &path);
// The file a local file: URL names (a drop), its bytes as the system has them.
QString localFileOf(const QUrl &url);

} // namespace zarvik::fs
