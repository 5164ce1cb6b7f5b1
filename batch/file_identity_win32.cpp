#include <windows.h>

#include <string>

#include "core/file.h"
#include "batch/file_identity.h"
#include "core/utf16.h"

namespace velmoric::batch {

namespace {

// The final path of the file or folder at the path, every link followed, or
// "" when there is nothing there.
std::wstring FinalPath(const std::wstring& path) {
    // No access is asked for, only the attributes: a drawing that another
    // program holds open without sharing is still looked at.
    const HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::wstring final(MAX_PATH, L'\0');
    DWORD size = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
    if (size >= final.size()) {
        final.resize(size);
        size = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
    }
    CloseHandle(file);
    if (size == 0 || size >= final.size()) return {};
    final.resize(size);
    return final;
}

}  // namespace

std::optional<FileIdentity> IdentityOf(std::string_view utf8Path) {
    const std::wstring path = PathFromUtf8(utf8Path).native();
    std::wstring final = FinalPath(path);
    if (final.empty()) {
        // Nothing there yet: the file that would be made, in its folder.
        const DWORD error = GetLastError();
        const std::size_t split = path.find_last_of(L"\\/");
        if ((error != ERROR_FILE_NOT_FOUND) || split == std::wstring::npos) return std::nullopt;
        final = FinalPath(path.substr(0, split + 1));
        if (final.empty()) return std::nullopt;
        if (final.back() != L'\\') final += L'\\';
        final += path.substr(split + 1);
    }
    // Names are one in either letter case, as the file system takes them.
    LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, final.data(), static_cast<int>(final.size()), final.data(),
                  static_cast<int>(final.size()), nullptr, nullptr, 0);
    return IdentityOfFinalPath(WideToUtf8(final), '\\');
}

}  // namespace velmoric::batch
