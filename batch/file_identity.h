// Which file a path leads to, so that two names of one drawing (another
// letter case on Windows, a symbolic link) are known as one. A drawing is
// replaced by renaming a new file over it, so the file is known by where it
// stands, not by its number on the disk: by its final path, every link
// followed (on Windows in the letter case the disk keeps, and compared in
// either case). The system's side is in file_identity_posix.cpp or
// file_identity_win32.cpp.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmoric::batch {

// The final path, held as two 64-bit hashes: of its folder and of its name.
struct FileIdentity {
    std::uint64_t volume = 0;  // the folder's
    std::uint64_t file = 0;    // the name's, in that folder

    auto operator<=>(const FileIdentity&) const = default;
};

// The identity of a final path, separator ('/' or '\\') splitting its folder
// from its name.
FileIdentity IdentityOfFinalPath(std::string_view finalPath, char separator);

// The file at the path (links followed), or nothing when there is none.
std::optional<FileIdentity> IdentityOf(std::string_view utf8Path);

}  // namespace velmoric::batch
