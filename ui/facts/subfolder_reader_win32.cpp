// The folder list's reading of a folder on Windows: FindFirstFileExW, the
// hidden and the system attributes hide a folder, and Explorer's order.
#include "ui/facts/subfolder_reader.h"

#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstddef>
#include <utility>

#include "core/path.h"
#include "core/path_win32.h"
#include "core/utf16.h"
#include "ui/facts/quiet_drive_errors_win32.h"

namespace velmoric::facts {

namespace {

bool IsDot(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

class FileSystemReader final : public SubfolderReader {
public:
    std::optional<FileIdentity> Enter(const std::string& folder, std::stop_token) const override {
        const QuietDriveErrors quiet;
        const std::wstring wide = Utf8ToWide(folder);
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
        // Its volume and file id, from the folder opened as a place, not for
        // listing: a folder the user may write into but not list is a place
        // for drawings.
        return IdentityOf(folder);
    }

    std::optional<std::vector<std::string>> Read(const std::string& folder, std::stop_token stop) const override {
        const QuietDriveErrors quiet;
        std::vector<std::string> names;
        WIN32_FIND_DATAW found;
        const std::wstring pattern = Utf8ToWide(JoinFolderPath(folder, "*", '\\'));
        // The basic information only (no short names), fetched in large
        // blocks.
        const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchLimitToDirectories,
                                               nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (search == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_NOT_FOUND) return names;
            return std::nullopt;
        }
        bool stopped = false;
        do {
            if (stop.stop_requested()) {
                stopped = true;
                break;
            }
            // The limit to folders is only a hint to the file system.
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) &&
                !IsDot(found.cFileName)) {
                names.push_back(WideToUtf8(found.cFileName));
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
        if (stopped) return std::nullopt;
        return names;
    }
};

}  // namespace

std::shared_ptr<const SubfolderReader> FileSystemSubfolders() {
    static const auto reader = std::make_shared<const FileSystemReader>();
    return reader;
}

std::string FullFolderPath(std::string_view path) {
    if (path.empty()) return {};
    std::wstring full = FullPath(Utf8ToWide(path));
    if (full.empty()) return {};
    std::string folder = WideToUtf8(full);
    const std::size_t root = RootLength(folder, '\\');
    while (folder.size() > root && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return folder;
}

bool SameFolder(std::string_view a, std::string_view b) {
    const std::wstring wideA = Utf8ToWide(a);
    const std::wstring wideB = Utf8ToWide(b);
    if (wideA.size() != wideB.size()) return false;
    return CompareStringOrdinal(wideA.data(), static_cast<int>(wideA.size()), wideB.data(),
                                static_cast<int>(wideB.size()), TRUE) == CSTR_EQUAL;
}

NameOrder SystemNameOrder() {
    return [](std::vector<std::string>& names, std::stop_token stop) {
        // Each name made UTF-16 once, for StrCmpLogicalW; names equal but for
        // letter case keep one fixed order.
        std::vector<std::pair<std::wstring, std::size_t>> keyed;
        keyed.reserve(names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (stop.stop_requested()) return;
            keyed.emplace_back(Utf8ToWide(names[i]), i);
        }
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            const int order = StrCmpLogicalW(a.first.c_str(), b.first.c_str());
            return order != 0 ? order < 0 : a.first < b.first;
        });
        std::vector<std::string> sorted;
        sorted.reserve(names.size());
        for (const auto& [key, i] : keyed) sorted.push_back(std::move(names[i]));
        names = std::move(sorted);
    };
}

std::optional<std::string> Cp932Text(std::string_view name) {
    constexpr UINT kCodePage = 932;
    if (name.empty()) return std::string();
    const int size = static_cast<int>(name.size());
    const int length = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, name.data(), size, nullptr, 0);
    if (length == 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, name.data(), size, wide.data(), length);
    return WideToUtf8(wide);
}

}  // namespace velmoric::facts
