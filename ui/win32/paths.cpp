#include "win32/paths.h"

#include <windows.h>
#include <shlwapi.h>

#include "path.h"

namespace velmoric::win32 {

QuietDriveErrors::QuietDriveErrors() {
    DWORD previous = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous);
    previous_ = previous;
}

QuietDriveErrors::~QuietDriveErrors() { SetThreadErrorMode(previous_, nullptr); }

std::wstring FullFolderPath(std::wstring_view path) {
    std::wstring full = FullPath(std::wstring(path));
    if (full.empty()) return {};
    const std::size_t root = RootLength(full);
    while (full.size() > root && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
    return full;
}

std::size_t RootLength(std::wstring_view path) {
    if (path.size() >= 2 && path[1] == L':') {
        return path.size() >= 3 && (path[2] == L'\\' || path[2] == L'/') ? 3 : 2;
    }
    const std::wstring copy(path);
    const wchar_t* rest = PathSkipRootW(copy.c_str());
    return rest ? static_cast<std::size_t>(rest - copy.c_str()) : 0;
}

std::vector<std::wstring> ChainOf(std::wstring_view path) {
    std::vector<std::wstring> chain;
    const std::size_t root = RootLength(path);
    if (root == 0) return chain;
    chain.emplace_back(path.substr(0, root));
    for (std::size_t end = root; end <= path.size(); ++end) {
        if (end == path.size() || path[end] == L'\\') {
            if (end > root && path[end - 1] != L'\\') chain.emplace_back(path.substr(0, end));
        }
    }
    return chain;
}

bool SamePath(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

std::wstring JoinPath(std::wstring_view folder, std::wstring_view name) {
    std::wstring joined(folder);
    if (!joined.empty() && joined.back() != L'\\') joined += L'\\';
    joined += name;
    return joined;
}

std::wstring WorkingFolder() {
    const DWORD length = GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(length, L'\0');
    const DWORD written = GetCurrentDirectoryW(length, folder.data());
    folder.resize(written < length ? written : 0);
    return FullFolderPath(folder);
}

}  // namespace velmoric::win32
