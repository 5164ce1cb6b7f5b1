#include <windows.h>

#include <algorithm>

#include "list_handle.h"
#include "utf16.h"

namespace velmoric::batch {

namespace {

HANDLE Handle(const FileHandle& file) { return reinterpret_cast<HANDLE>(file.Get()); }

}  // namespace

ListHandle::Opened ListHandle::Open(std::string_view utf8Path) {
    file_.Reset();
    reason_.clear();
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
