// The file system questions only Linux can answer.
#include "FileSystem.h"

#include "NativePath.h"

#include <sys/vfs.h>

namespace zarvik::fs {

namespace {
// f_type of statfs() for the kernel's own file systems (linux/magic.h).
constexpr unsigned long kPseudoFileSystems[] = {
    0x9fa0,     // proc
    0x62656572, // sysfs
    0x1cd1,     // devpts
    0x64626720, // debugfs
    0x74726163, // tracefs
    0x73636673, // securityfs
    0x27e0eb,   // cgroup
    0x63677270, // cgroup2
    0xcafe4a11, // bpf
    0x6165676c, // pstore
    0xde5e81e4, // efivarfs
    0x62656570, // configfs
    0x65735543, // fusectl
    0x19800202, // mqueue
    0x42494e4d, // binfmt_misc
    0xf97cff8c, // selinuxfs
};
} // namespace

bool isKernelFileSystem(const QString &folder)
{
    struct statfs status = {};
    if (::statfs(nativePath(folder).constData(), &status) != 0)
        return false;
    for (const unsigned long type : kPseudoFileSystems) {
        if (static_cast<unsigned long>(status.f_type) == type)
            return true;
    }
    return false;
}

} // namespace zarvik::fs
