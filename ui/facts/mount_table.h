// The roots that the Linux drive list offers, from the mount table alone:
// the kernel's table of the process's mounts (/proc/self/mountinfo), which it
// writes from memory. Nothing here asks a mounted file system anything, so a
// share whose server has gone, or a disk that has spun down, cannot hold the
// window back; whether each root is a place for files at all is checked
// later, on a thread of its own (drive_label_reader_posix.cpp). Paths are
// UTF-8 as far as the system's are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmoric::facts {

// One line of the table: where a file system is mounted, and its type
// ("ext4", "fuse.sshfs").
struct Mount {
    std::string point;
    std::string type;

    bool operator==(const Mount&) const = default;
};

// The mounts of the table's text, in its order. Each line gives the mount
// point as its fifth field and the type as the first field after the "-"
// that ends the optional fields, however many of those there are; the
// kernel writes a space, tab, newline or backslash in either as an octal
// escape ("\040"), which is decoded. A line that does not read so, or whose
// mount point is not an absolute path, is left out.
std::vector<Mount> ParseMountInfo(std::string_view text);

// Whether a mount holds none of the user's files: the kernel's own
// interfaces (proc, sysfs, cgroup and the like, and anything mounted below
// /proc, /sys or /dev), the run-time tmpfs mounts under /run, and the
// system's old paths to them (/var/run, /var/lock).
bool IsPseudoFileSystem(const Mount& mount);

// The roots to offer from the table's text: each mount point once (the
// last line for a point is the mount seen there), pseudo file systems left
// out, in the table's order; "/" alone when none is left.
std::vector<std::string> MountRoots(std::string_view mountInfo);

// The roots of the system: MountRoots of /proc/self/mountinfo, or "/" alone
// when the table cannot be read.
std::vector<std::string> SystemMountRoots();

}  // namespace velmoric::facts
