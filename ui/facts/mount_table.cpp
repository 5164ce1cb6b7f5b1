#include "ui/facts/mount_table.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unordered_map>

namespace velmoric::facts {

namespace {

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// Decodes the kernel's octal escapes ("\040" a space); a backslash not
// followed by three octal digits of a byte other than NUL stays as it is.
std::string Unescaped(std::string_view field) {
    std::string text;
    text.reserve(field.size());
    for (std::size_t at = 0; at < field.size(); ++at) {
        if (field[at] == '\\' && field.size() - at > 3 && IsOctal(field[at + 1]) && IsOctal(field[at + 2]) &&
            IsOctal(field[at + 3])) {
            const int value = (field[at + 1] - '0') * 64 + (field[at + 2] - '0') * 8 + (field[at + 3] - '0');
            if (value > 0 && value < 256) {
                text += static_cast<char>(value);
                at += 3;
                continue;
            }
        }
        text += field[at];
    }
    return text;
}

// The fields of a line, each space a separator.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = line.find(' ', start);
        fields.push_back(line.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
        if (space == std::string_view::npos) return fields;
        start = space + 1;
    }
}

// Whether path is top or below it.
bool Holds(std::string_view top, std::string_view path) {
    return path.substr(0, top.size()) == top && (path.size() == top.size() || path[top.size()] == '/');
}

}  // namespace

std::vector<Mount> ParseMountInfo(std::string_view text) {
    // Before the "-": the mount's id, its parent's id, the device's
    // numbers, the root of the mount within its file system, the mount
    // point, the mount's options, then optional fields ("shared:1").
    constexpr std::size_t kPointField = 4;
    constexpr std::size_t kFirstOptionalField = 6;
    std::vector<Mount> mounts;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::vector<std::string_view> fields = Fields(line);
        const auto marker = std::find(fields.begin() + std::min(fields.size(), kFirstOptionalField), fields.end(), "-");
        if (marker == fields.end() || std::next(marker) == fields.end()) continue;
        Mount mount{Unescaped(fields[kPointField]), Unescaped(*std::next(marker))};
        if (mount.point.empty() || mount.point.front() != '/' || mount.type.empty()) continue;
        mounts.push_back(std::move(mount));
    }
    return mounts;
}

bool IsPseudoFileSystem(const Mount& mount) {
    static constexpr std::string_view kPseudoTypes[] = {
        "autofs",    "binfmt_misc", "bpf",     "cgroup",      "cgroup2",         "configfs",   "debugfs",
        "devpts",    "devtmpfs",    "efivarfs", "fusectl",    "hugetlbfs",       "mqueue",     "nsfs",
        "proc",      "pstore",      "rootfs",  "rpc_pipefs",  "securityfs",      "selinuxfs",  "sysfs",
        "tracefs",   "fuse.portal", "fuse.gvfsd-fuse",
    };
    if (std::find(std::begin(kPseudoTypes), std::end(kPseudoTypes), mount.type) != std::end(kPseudoTypes)) return true;
    for (const std::string_view top : {"/proc", "/sys", "/dev", "/var/run", "/var/lock"}) {
        if (Holds(top, mount.point)) return true;
    }
    return mount.type == "tmpfs" && Holds("/run", mount.point);
}

std::vector<std::string> MountRoots(std::string_view mountInfo) {
    const std::vector<Mount> mounts = ParseMountInfo(mountInfo);
    // A later mount on the same point hides those before it.
    std::unordered_map<std::string_view, std::size_t> last;
    for (std::size_t i = 0; i < mounts.size(); ++i) last[mounts[i].point] = i;
    std::vector<std::string> roots;
    for (std::size_t i = 0; i < mounts.size(); ++i) {
        if (last[mounts[i].point] == i && !IsPseudoFileSystem(mounts[i])) roots.push_back(mounts[i].point);
    }
    if (roots.empty()) roots.emplace_back("/");
    return roots;
}

std::vector<std::string> SystemMountRoots() {
    std::ifstream table("/proc/self/mountinfo", std::ios::binary);
    if (!table) return {"/"};
    std::ostringstream text;
    text << table.rdbuf();
    return MountRoots(text.str());
}

}  // namespace velmoric::facts
