// Fuzzes the Linux drive list's reading of the mount table: the kernel
// writes it, but the paths in it are the users' own (any name can be a
// mount point, fuse file systems name their own types). Properties held:
// - every mount read has an absolute mount point and a type;
// - a mount written back as the kernel writes it (a space, tab, newline or
//   backslash as an octal escape, the fields apart by spaces) reads as
//   itself;
// - the roots are each mount point whose last mount is no pseudo file
//   system, in the table's order, each absolute and given once; "/" alone
//   when there is none such.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ui/facts/mount_table.h"

namespace {

using velmoric::facts::Mount;

std::string Escaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case ' ': escaped += "\\040"; break;
            case '\t': escaped += "\\011"; break;
            case '\n': escaped += "\\012"; break;
            case '\\': escaped += "\\134"; break;
            default: escaped += c; break;
        }
    }
    return escaped;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<Mount> mounts = velmoric::facts::ParseMountInfo(text);
    for (const Mount& mount : mounts) {
        if (mount.point.empty() || mount.point.front() != '/' || mount.type.empty()) std::abort();
        const std::string line =
            "36 35 98:0 /mnt1 " + Escaped(mount.point) + " rw,noatime master:1 - " + Escaped(mount.type) + " src rw";
        if (velmoric::facts::ParseMountInfo(line) != std::vector<Mount>{mount}) std::abort();
    }

    // The roots as plainly as they can be said: each mount that no later
    // one on the same point hides, unless it is a pseudo file system.
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < mounts.size(); ++i) {
        const bool hidden = std::any_of(mounts.begin() + static_cast<std::ptrdiff_t>(i) + 1, mounts.end(),
                                        [&](const Mount& later) { return later.point == mounts[i].point; });
        if (!hidden && !velmoric::facts::IsPseudoFileSystem(mounts[i])) expected.push_back(mounts[i].point);
    }
    if (expected.empty()) expected.push_back("/");
    const std::vector<std::string> roots = velmoric::facts::MountRoots(text);
    if (roots != expected) std::abort();
    for (std::size_t i = 0; i < roots.size(); ++i) {
        if (roots[i].front() != '/') std::abort();
        if (std::find(roots.begin() + static_cast<std::ptrdiff_t>(i) + 1, roots.end(), roots[i]) != roots.end()) {
            std::abort();
        }
    }
    return 0;
}
