// The drives of the explorer's file-browser branch, from the kernel's mount table: real file systems each once
// (a mount point with a space comes back decoded), the pseudo and memory file systems and whatever is mounted
// below /proc, /sys and /dev left out; a removable drive below /run/media stays.

#include "browser/explorer/ExplorerNodeBuilders.h"

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

TEST(ExplorerDrives, OnlyRealFileSystemsBecomeDrives)
{
  const QByteArray mountinfo = "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
                               "23 28 0:22 / /sys rw,relatime - sysfs sysfs rw\n"
                               "26 24 0:24 / /dev/shm rw,relatime - tmpfs tmpfs rw\n"
                               "27 24 0:25 / /dev/pts rw,relatime - devpts devpts rw\n"
                               "28 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
                               "30 27 0:27 / /dev/pts rw,relatime - devpts devpts rw\n"
                               "31 23 0:28 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
                               "32 28 8:17 / /media/usb\\040stick rw shared:5 master:2 - vfat /dev/sdb1 rw\n"
                               "33 28 8:17 / /media/usb\\040stick rw - vfat /dev/sdb1 rw\n"
                               "34 28 0:40 / /mnt/share rw - nfs4 server:/music rw\n"
                               "35 28 0:41 / /tmp rw - tmpfs tmpfs rw\n"
                               "36 28 254:1 / /run/media/me/disk rw - ext4 /dev/vdb rw\n"
                               "37 28 0:42 / /run/user/1000/doc rw - fuse.portal portal rw\n"
                               "broken line\n";
  EXPECT_EQ(DriveMountPoints(mountinfo),
            (QStringList{QStringLiteral("/"), QStringLiteral("/media/usb stick"), QStringLiteral("/mnt/share"),
                         QStringLiteral("/run/media/me/disk")}));
}

} // namespace
} // namespace tavrin::test
