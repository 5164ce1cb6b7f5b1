// Folder paths as the window shows and takes them: absolute, UTF-16, with a
// backslash at the end only at a drive's root ("C:\", "C:\work").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmoric::win32 {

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
