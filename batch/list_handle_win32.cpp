#include <windows.h>

#include <algorithm>

#include "list_handle.h"
#include "user_texts.h"
#include "utf16.h"

namespace velmoric::batch {

namespace {

HANDLE Handle(const FileHandle& file) { return reinterpret_cast<HANDLE>(file.Get()); }

// A device, by the path's own form: the device space ("\\.\") or a
// device's name as the last part (CON, NUL, COM1... with any extension).
// Opening one is no test: a console may not open for reading at all.
bool NamesDevice(std::string_view path) {
    if (path.starts_with("\\\\.\\") || path.starts_with("//./")) return true;
    const std::size_t slash = path.find_last_of("\\/:");
    std::string name(path.substr(slash == std::string_view::npos ? 0 : slash + 1));
    name = name.substr(0, name.find('.'));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (name == "CON" || name == "PRN" || name == "AUX" || name == "NUL" || name == "CONIN$" || name == "CONOUT$") {
        return true;
    }
    return name.size() == 4 && (name.starts_with("COM") || name.starts_with("LPT")) && name[3] >= '1' &&
           name[3] <= '9';
}

}  // namespace

ListHandle::Opened ListHandle::Open(std::string_view utf8Path) {
    file_.Reset();
    reason_.clear();
    if (NamesDevice(utf8Path)) return Opened::NotAFile;
    // The extended-length form, so that a long path is no failure.
    const std::wstring path = Utf8ToWide(ExtendedLengthPath(utf8Path));
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return Opened::NotAFile;
    FileHandle file(reinterpret_cast<FileHandle::Native>(CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
        FILE_FLAG_SEQUENTIAL_SCAN, nullptr)));
    if (!file.IsOpen()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return Opened::Missing;
        reason_ = ReasonForSystemError(error, path.size());
        return Opened::Failed;
    }
    // A console, a printer port or a pipe ("CON", "\\.\pipe\..."), and
    // anything else that is not a file on a disk.
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(Handle(file)) != FILE_TYPE_DISK || !GetFileInformationByHandle(Handle(file), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return Opened::NotAFile;
    }
    file_ = std::move(file);
    return Opened::Yes;
}

std::size_t ListHandle::Read(char* buffer, std::size_t size) {
    if (Failed() || !file_.IsOpen()) return 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(Handle(file_), buffer, want, &got, nullptr)) {
        reason_ = ReasonForSystemError(GetLastError());
        return 0;
    }
    return got;
}

bool ListHandle::Rewind() {
    if (Failed()) return false;
    LARGE_INTEGER start{};
    if (SetFilePointerEx(Handle(file_), start, nullptr, FILE_BEGIN)) return true;
    reason_ = ReasonForSystemError(GetLastError());
    return false;
}

}  // namespace velmoric::batch
