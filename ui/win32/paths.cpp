/*
 * Converts window paths to UTF-8 for the folder facts, which complete and compare them, and back;
 * also measures roots and reads the working folder.
 */
#include "ui/win32/paths.h"

#include <windows.h>
#include <shlwapi.h>

#include "ui/facts/subfolder_reader.h"
#include "core/utf16.h"

namespace velmoric::win32 {

std::wstring FullFolderPath(std::wstring_view path) { return Utf8ToWide(facts::FullFolderPath(WideToUtf8(path))); }

std::size_t RootLength(std::wstring_view path) {
    // A drive letter: "C:\" or "C:/" gives 3, a bare "C:" gives 2.
    if (path.size() >= 2 && path[1] == L':') {
        return path.size() >= 3 && (path[2] == L'\\' || path[2] == L'/') ? 3 : 2;
    }
    const std::wstring copy(path);
    const wchar_t* rest = PathSkipRootW(copy.c_str());
    return rest ? static_cast<std::size_t>(rest - copy.c_str()) : 0;
}

bool SamePath(std::wstring_view a, std::wstring_view b) { return facts::SameFolder(WideToUtf8(a), WideToUtf8(b)); }

std::wstring WorkingFolder() {
    const DWORD length = GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(length, L'\0');
    const DWORD written = GetCurrentDirectoryW(length, folder.data());
    // A result not below length, as when the folder grew between the two calls, leaves the path
    // empty.
    folder.resize(written < length ? written : 0);
    return FullFolderPath(folder);
}

}  // namespace velmoric::win32
