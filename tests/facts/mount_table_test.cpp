// The Linux drive list's roots from the mount table: the lines the kernel
// writes (escapes, optional fields, bind mounts, mounts on the same point),
// the pseudo file systems left out, and lines that do not read left out
// without harm; and the check, made later off the window's thread, of
// whether a root is a place for files.
#include "ui/facts/mount_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "ui/facts/drive_label_reader.h"

namespace velmoric::facts {
namespace {

// Each case gives mountinfo text and the mounts expected from it, in line order. The mount point
// is the fifth field, and the type is the first field after the lone "-", however many optional
// fields come before it. A line that lacks the marker, a field after it, an absolute point or a
// type gives nothing, and the good lines around it still count.
TEST(MountTableTest, EachLineGivesItsMountPointAndType) {
    const struct {
        const char* what;
        std::string text;
        std::vector<Mount> mounts;
    } cases[] = {
        {"no optional field",
         "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n",
         {{"/", "ext4"}}},
        {"several optional fields",
         "36 27 8:17 / /media/usb rw,nosuid shared:12 master:3 propagate_from:2 - vfat /dev/sdb1 rw\n",
         {{"/media/usb", "vfat"}}},
        {"a space, tab, newline and backslash escaped",
         "40 27 0:50 / /mnt/a\\040b\\011c\\012d\\134e rw - fuse.sshfs me@host:/x\\040y rw\n",
         {{"/mnt/a b\tc\nd\\e", "fuse.sshfs"}}},
        {"a type escaped",
         "41 27 0:51 / /mnt/f rw - fuse.my\\040fs f rw\n",
         {{"/mnt/f", "fuse.my fs"}}},
        {"a backslash of no escape stays",
         "42 27 0:52 / /mnt/x\\0y\\999\\000 rw - ext4 /dev/sdc rw\n",
         {{"/mnt/x\\0y\\999\\000", "ext4"}}},
        {"a bind mount: its mount point, not the folder it shows",
         "43 27 254:0 /srv/data /home/me/data rw - ext4 /dev/vda rw\n"
         "44 27 254:0 /etc/hosts-of-box /etc/hosts rw - ext4 /dev/vda rw\n",
         {{"/home/me/data", "ext4"}, {"/etc/hosts", "ext4"}}},
        {"the last line without its line break",
         "27 1 254:0 / / rw - ext4 /dev/vda rw\n28 27 0:44 / /tmp rw - tmpfs tmpfs rw",
         {{"/", "ext4"}, {"/tmp", "tmpfs"}}},
        {"malformed lines between good ones",
         "\n"
         "27 1 254:0 / / rw - ext4 /dev/vda rw\n"
         "garbage\n"
         "50 27 0:60 / /mnt/no-marker rw shared:1 ext4 /dev/sdd rw\n"
         "51 27 0:61 / /mnt/nothing-after rw -\n"
         "52 27 - ext4 /dev/sde rw\n"
         "53 27 0:62 / relative/point rw - ext4 /dev/sdf rw\n"
         "54 27 0:63 /  rw - ext4 /dev/sdg rw\n"
         "55 27 0:64 / /mnt/empty-type rw -  /dev/sdh rw\n"
         "\\\n"
         "56 27 0:65 / /mnt/good rw - xfs /dev/sdi rw\n",
         {{"/", "ext4"}, {"/mnt/good", "xfs"}}},
        {"nothing", "", {}},
    };
    // SCOPED_TRACE names the case in any failure. The whole vector is compared, so a line dropped,
    // added or out of order fails the case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ParseMountInfo(c.text), c.mounts);
    }
}

// The answer comes from the type and the mount point together: tmpfs is pseudo at /dev/shm, /run,
// /sys/fs/cgroup and /var/lock but not at /tmp. A prefix counts only up to a path separator, so
// /processes, /system, /devel and /runner are not pseudo although they begin with /proc, /sys,
// /dev and /run.
TEST(MountTableTest, PseudoFileSystemsHoldNoFilesOfTheUser) {
    const struct {
        Mount mount;
        bool pseudo;
    } cases[] = {
        {{"/proc", "proc"}, true},
        {{"/proc/sys/fs/binfmt_misc", "binfmt_misc"}, true},
        {{"/proc/fs/nfsd", "nfsd"}, true},
        {{"/sys", "sysfs"}, true},
        {{"/sys/fs/cgroup", "tmpfs"}, true},
        {{"/dev", "devtmpfs"}, true},
        {{"/dev/shm", "tmpfs"}, true},
        {{"/dev/pts", "devpts"}, true},
        {{"/run", "tmpfs"}, true},
        {{"/run/user/1000", "tmpfs"}, true},
        {{"/run/user/1000/gvfs", "fuse.gvfsd-fuse"}, true},
        {{"/run/rpc_pipefs", "rpc_pipefs"}, true},
        {{"/var/run/netns", "nsfs"}, true},
        {{"/var/lock", "tmpfs"}, true},
        {{"/mnt/automount", "autofs"}, true},
        {{"/", "ext4"}, false},
        {{"/", "overlay"}, false},
        {{"/tmp", "tmpfs"}, false},
        {{"/run/media/me/USB", "vfat"}, false},
        {{"/media/share", "cifs"}, false},
        {{"/home/me/remote", "fuse.sshfs"}, false},
        {{"/processes", "ext4"}, false},
        {{"/system", "xfs"}, false},
        {{"/devel", "nfs4"}, false},
        {{"/runner", "tmpfs"}, false},
    };
    for (const auto& c : cases) {
        // The trace names both point and type, since tmpfs and ext4 appear on both sides of the
        // table.
        SCOPED_TRACE(c.mount.point + " " + c.mount.type);
        EXPECT_EQ(IsPseudoFileSystem(c.mount), c.pseudo);
    }
}

// Roots leave pseudo file systems out and keep each point once, and the last mount on a point
// decides it. /efi is kept because vfat follows autofs there, and /mnt/cd is left out because
// autofs follows iso9660. "/" is a root even when no line reads or only pseudo lines do.
TEST(MountTableTest, RootsAreEachMountPointSeenOnceLeavingPseudoFileSystemsOut) {
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> roots;
    } cases[] = {
        {"a container's table",
         "21 27 0:20 / /proc rw - proc proc rw\n"
         "22 27 0:21 / /sys rw - sysfs sysfs rw\n"
         "23 27 0:6 / /dev rw - devtmpfs devtmpfs rw\n"
         "25 23 0:23 / /dev/shm rw - tmpfs tmpfs rw\n"
         "27 1 254:0 / / rw - overlay overlay rw\n"
         "28 27 254:0 /hosts /etc/hosts rw - ext4 /dev/vda rw\n"
         "29 27 0:40 / /run rw shared:5 - tmpfs tmpfs rw\n"
         "30 27 0:41 / /srv/my\\040files rw - ext4 /dev/vdb rw\n",
         {"/", "/etc/hosts", "/srv/my files"}},
        {"mounted twice on one point: the last is the one seen",
         "27 1 254:0 / / rw - ext4 /dev/vda rw\n"
         "60 27 0:70 / /efi rw - autofs systemd-1 rw\n"
         "61 60 8:1 / /efi rw - vfat /dev/sda1 rw\n"
         "62 27 8:2 / /mnt/cd rw - iso9660 /dev/sr0 ro\n"
         "63 62 0:71 / /mnt/cd rw - autofs systemd-1 rw\n"
         "64 27 254:0 /data /srv rw - ext4 /dev/vda rw\n"
         "65 27 254:0 /data /srv rw - ext4 /dev/vda rw\n",
         {"/", "/efi", "/srv"}},
        {"only pseudo file systems", "21 27 0:20 / /proc rw - proc proc rw\n", {"/"}},
        {"nothing that reads", "garbage\n", {"/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MountRoots(c.text), c.roots);
    }
}

// Reads the machine's own table, so it checks only what holds on any Linux: each root is absolute,
// none is /proc, /sys or /dev or below them, and one of them holds the current folder.
TEST(MountTableTest, TheSystemsRootsHoldTheWorkingFolder) {
    const std::vector<std::string> roots = SystemMountRoots();
    ASSERT_FALSE(roots.empty());
    const std::string working = std::filesystem::current_path().string();
    bool holds = false;
    for (const std::string& root : roots) {
        SCOPED_TRACE(root);
        ASSERT_FALSE(root.empty());
        EXPECT_EQ(root.front(), '/');
        // Adding '/' to top keeps a root such as /devel from counting as below /dev.
        for (const std::string top : {"/proc", "/sys", "/dev"}) {
            EXPECT_FALSE(root == top || root.starts_with(top + '/'));
        }
        // The added '/' likewise keeps /mnt/cd from holding /mnt/cdrom. "/" is checked by itself,
        // since "/" plus '/' would be "//" and match nothing.
        if (root == "/" || working == root || working.starts_with(root + '/')) holds = true;
    }
    EXPECT_TRUE(holds);
}

// A folder is a place for files; a single file mounted (as a container
// mounts /etc/hosts), a mount point that has gone, or a kernel interface
// that gives no size is not. No root has a label on Linux.
TEST(MountCheckTest, AFolderOnAFileSystemWithASizeIsAPlaceForFiles) {
    // With an error_code, remove_all reports a failure instead of throwing, so removing a folder
    // that is not there is harmless.
    std::error_code error;
    // The process id in the name keeps test runs side by side from sharing one folder.
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("velmoric-mount-check-" + std::to_string(getpid()));
    // Clears what an earlier run under the same process id left behind, so create_directories
    // below can make the folder anew.
    std::filesystem::remove_all(folder, error);
    ASSERT_TRUE(std::filesystem::create_directories(folder / "folder"));
    // A regular file stands for a single file mounted on a root; its text only gives it content.
    std::ofstream(folder / "hosts") << "127.0.0.1 localhost\n";
    const struct {
        std::string root;
        bool placeForFiles;
    } cases[] = {
        {"/", true},
        {(folder / "folder").string(), true},
        {(folder / "hosts").string(), false},
        {(folder / "gone").string(), false},
        {"/proc", false},
    };
    // "gone" is never made, so it stands for a mount point that has gone away.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        // A default stop_token can never be asked to stop, so each read runs to its end.
        EXPECT_EQ(SystemDriveLabels()->Read(c.root, {}), (DriveAnswer{std::nullopt, c.placeForFiles}));
    }
    std::filesystem::remove_all(folder, error);
}

}  // namespace
}  // namespace velmoric::facts
