// Folder paths as the window shows and takes them: absolute, UTF-16, with a
// backslash at the end only at a drive's root ("C:\", "C:\work").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmoric::win32 {

// Keeps Windows from asking for a disc (the "no disk" box) while it lives;
// a drive without medium then simply fails. The lists read drives through
// it wherever the window runs: velmoric.exe quiets the whole process at its
// start as well (ui/win32/main.cpp), but the tests, the screenshot tool and
// any other host of the window do not.
class QuietDriveErrors {
public:
    QuietDriveErrors();
    ~QuietDriveErrors();
    QuietDriveErrors(const QuietDriveErrors&) = delete;
    QuietDriveErrors& operator=(const QuietDriveErrors&) = delete;

private:
    unsigned long previous_ = 0;
};

// The absolute form of path (relative ones from the working folder) with
// no backslash at the end but at a root, as the folder list takes it
// (facts::FullFolderPath). Empty for an empty path.
std::wstring FullFolderPath(std::wstring_view path);

// The length of the root of an absolute path: 3 for "C:\work",
// the "\\server\share\" part of a network path.
std::size_t RootLength(std::wstring_view path);

// Whether two paths name the same folder, letter case aside
// (facts::SameFolder).
bool SamePath(std::wstring_view a, std::wstring_view b);

// The working folder of the process, in the form of FullFolderPath.
std::wstring WorkingFolder();

}  // namespace velmoric::win32
