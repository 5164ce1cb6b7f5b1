// Where the folder list reads a folder from: one interface, with one file a
// system behind it (subfolder_reader_posix.cpp, subfolder_reader_win32.cpp,
// chosen by ui/CMakeLists.txt as core's file layer is). Each system's file
// holds its whole rule: the full form of a folder's path, which folders are
// hidden, what a folder is on its disk, the listing itself and, where the
// system says it, the order of the names. Paths and names are UTF-8 on
// Windows; on Linux they are the system's bytes, which are UTF-8 for most
// names but not for all (names copied from Windows in code page 932).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_identity.h"

namespace velmoric::facts {

class SubfolderReader {
public:
    virtual ~SubfolderReader() = default;
    // What folder (full, as FullFolderPath gives it) is on its disk, when it
    // is a folder the user may enter, and so write drawings into, whether or
    // not they may list it; nothing for anything else, or where nothing is.
    // Called on a thread of its own, before Read: a share whose server has
    // gone may never answer. Once stop is requested nobody wants the answer.
    virtual std::optional<FileIdentity> Enter(const std::string& folder, std::stop_token stop) const = 0;
    // The names of the subfolders of folder that the system's file manager
    // shows (hidden ones left out), in any order, each as the system gives
    // it (on Linux its bytes, whatever they are); nothing when they cannot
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

// A name in code page 932, as Windows wrote names in Japan, made UTF-8 by the
// system's own converter; nothing for bytes that are no such text.
std::optional<std::string> Cp932Text(std::string_view name);

}  // namespace velmoric::facts
