#include <windows.h>

#include <string>

#include "file.h"
#include "file_identity.h"
#include "utf16.h"

namespace velmoric::batch {

std::optional<FileIdentity> IdentityOf(std::string_view utf8Path) {
    // No access is asked for, only the attributes: a drawing that another
    // program holds open without sharing is still looked at.
    const HANDLE file = CreateFileW(PathFromUtf8(utf8Path).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::wstring final(MAX_PATH, L'\0');
    DWORD size = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
    if (size >= final.size()) {
        final.resize(size);
        size = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
    }
    CloseHandle(file);
    if (size == 0 || size >= final.size()) return std::nullopt;
    final.resize(size);
    // Names are one in either letter case, as the file system takes them.
    if (!final.empty()) {
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, final.data(), static_cast<int>(final.size()),
                      final.data(), static_cast<int>(final.size()), nullptr, nullptr, 0);
    }
    return IdentityOfFinalPath(WideToUtf8(final), '\\');
}

}  // namespace velmoric::batch
