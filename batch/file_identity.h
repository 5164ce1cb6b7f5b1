// Which file a path leads to, so that two names of one file (another letter
// case on Windows, a link) are known as one. The system's side is in
// file_identity_posix.cpp or file_identity_win32.cpp.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmoric::batch {

// The device and the file's number on it: st_dev and st_ino on POSIX, the
// volume's serial number and the file index on Windows.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;

    auto operator<=>(const FileIdentity&) const = default;
};

// The file at the path (a link followed), or nothing when there is none.
std::optional<FileIdentity> IdentityOf(std::string_view utf8Path);

}  // namespace velmoric::batch
