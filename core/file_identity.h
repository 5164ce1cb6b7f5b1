// What a file or folder is on its disk, whatever name reached it: the device
// and inode on POSIX, the volume's serial number and the file's id on
// Windows. Two names of one file (another letter case on a disk that folds
// case, a link, a bind mount, "..") give one identity; a file put in the
// place of another, or an empty mount point left by a drive that was
// unmounted, gives another. The system's side is in file_posix.cpp or
// file_win32.cpp.
//
// Asking a path's identity asks its disk: a share whose server has gone may
// keep the caller waiting, so a window asks off its own thread.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/file.h"

namespace velmoric {

struct FileIdentity {
    std::uint64_t device = 0;    // st_dev; the volume's serial number
    std::uint64_t file = 0;      // st_ino; the low half of the file id
    std::uint64_t fileHigh = 0;  // 0; the high half of a 128-bit file id

    auto operator<=>(const FileIdentity&) const = default;
};

// The file or folder at the path, links followed, or nothing when nothing is
// there or the system cannot say.
std::optional<FileIdentity> IdentityOf(std::string_view utf8Path);

// The open file's.
std::optional<FileIdentity> IdentityOf(const FileHandle& file);

// A file as its entry describes it: its identity, with its size and its
// times of last change and of its entry's change (in the system's own
// units), which every name of one file shares on every file system.
struct FileEntry {
    FileIdentity identity;
    std::uint64_t size = 0;
    std::int64_t written = 0;
    std::int64_t changed = 0;

    bool operator==(const FileEntry&) const = default;
};

// The file at the path, links followed, or the open file; nothing when
// nothing is there or the system cannot say.
std::optional<FileEntry> EntryOf(std::string_view utf8Path);
std::optional<FileEntry> EntryOf(const FileHandle& file);

}  // namespace velmoric
