#include <windows.h>

#include <algorithm>

#include "batch/list_handle.h"
#include "core/utf16.h"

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

bool ListHandle::Fail(unsigned long code) {
    error_ = FileErrorFromSystem(code);
    return false;
}

bool ListHandle::StampNow(Stamp& stamp) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(Handle(file_), &info)) return Fail(GetLastError());
    stamp = {(std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
             static_cast<std::int64_t>(info.ftLastWriteTime.dwHighDateTime),
             static_cast<std::int64_t>(info.ftLastWriteTime.dwLowDateTime)};
    return true;
}

ListHandle::Opened ListHandle::Open(std::string_view utf8Path) {
    file_.Reset();
    error_ = {};
    changed_ = false;
    if (NamesDevice(utf8Path)) return Opened::NotAFile;
    // The extended-length form, so that a long path is no failure.
    const std::wstring path = Utf8ToWide(ExtendedLengthPath(utf8Path));
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return Opened::NotAFile;
    // Excel holds a list it has open with writing; saving, it may put a
    // new file in the list's place. Neither is refused, nor refuses this.
    FileHandle file(reinterpret_cast<FileHandle::Native>(
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr)));
    if (!file.IsOpen()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return Opened::Missing;
        error_ = FileErrorFromSystem(error, path.size());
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
    if (!StampNow(opened_)) {
        file_.Reset();
        return Opened::Failed;
    }
    return Opened::Yes;
}

std::size_t ListHandle::Read(char* buffer, std::size_t size) {
    if (Failed() || changed_ || !file_.IsOpen()) return 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(Handle(file_), buffer, want, &got, nullptr)) {
        Fail(GetLastError());
        return 0;
    }
    // Checked after the read: a change that the bytes read may show has
    // already moved the file's stamp.
    Stamp now;
    if (!StampNow(now)) return 0;
    changed_ = now != opened_;
    return changed_ ? 0 : got;
}

bool ListHandle::Rewind() {
    if (Failed() || changed_) return false;
    LARGE_INTEGER start{};
    if (SetFilePointerEx(Handle(file_), start, nullptr, FILE_BEGIN)) return true;
    return Fail(GetLastError());
}

}  // namespace velmoric::batch
