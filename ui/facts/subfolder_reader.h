// Where the folder list reads a folder from: one interface, with one file a
// system behind it (subfolder_reader_posix.cpp, subfolder_reader_win32.cpp,
// chosen by ui/CMakeLists.txt as core's file layer is). Each system's file
// holds its whole rule: the full form of a folder's path, which folders are
// hidden, whether a folder can be opened, the listing itself and, where the
// system says it, the order of the names. Paths and names are UTF-8.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace velmoric::facts {

class SubfolderReader {
public:
    virtual ~SubfolderReader() = default;
    // Whether folder (full, as FullFolderPath gives it) is a folder whose
    // entries the user may list. Asked on the window's thread before the
    // folder is opened, so it looks no further than the folder itself.
    virtual bool CanOpen(const std::string& folder) const = 0;
    // The names of the subfolders of folder that the system's file manager
    // shows (hidden ones left out), in any order; nothing when they cannot
    // be read. Called on a thread of its own; once stop is requested nobody
    // wants the answer, and it may give up.
    virtual std::optional<std::vector<std::string>> Read(const std::string& folder, std::stop_token stop) const = 0;
};

// The file system's subfolders, without the folders the system hides: on
// Linux those whose name starts with a dot; on Windows those with the hidden
// or the system attribute.
std::shared_ptr<const SubfolderReader> FileSystemSubfolders();

// The full form of path (relative ones from the working folder), with the
// system's separators, without "." and ".." steps, and with no separator at
// the end but at a root ("/", "C:\"). Empty for an empty path or one the
// system cannot make full.
std::string FullFolderPath(std::string_view path);

// Whether two full folder paths name the same folder: byte for byte on
// Linux, letter case aside on Windows.
bool SameFolder(std::string_view a, std::string_view b);

// Puts names in the order the list shows them in; it runs on the reading
// thread and may give up once stop is requested.
using NameOrder = std::function<void(std::vector<std::string>& names, std::stop_token stop)>;

// The system's own order of names, where the system says it: Explorer's on
// Windows (letter case aside, runs of digits by value). On Linux the order is
// the desktop's collation, which the window's toolkit gives; this one is the
// names' bytes.
NameOrder SystemNameOrder();

}  // namespace velmoric::facts
