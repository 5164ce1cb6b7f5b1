// Paths that need Windows to say them: the full form of a path.
#include "core/path_win32.h"

#include <windows.h>

#include "core/path.h"
#include "core/utf16.h"

namespace velmoric {

std::wstring FullPath(const std::wstring& path) {
    if (path.empty()) return {};
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return {};
        // A buffer too short gets the length it needs, its terminator
        // counted; one long enough, the length of the path without it.
        const bool fits = length < full.size();
        full.resize(length);
        if (fits) return full;
    }
}

std::wstring ExtendedFullPath(const std::wstring& path) {
    const std::wstring full = FullPath(path);
    if (full.empty()) return path;
    return Utf8ToWide(ExtendedLengthPath(WideToUtf8(full)));
}

}  // namespace velmoric
