// The file layer on Windows: wide paths, HANDLEs, GetLastError, and
// ReplaceFileW or MoveFileExW to put a drawing in place.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <utility>

#include "core/file.h"
#include "core/file_identity.h"
#include "core/path_win32.h"
#include "core/utf16.h"

namespace velmoric {

namespace {

// Tries at a free name for the temporary file.
constexpr int kNameTries = 100;

// How long, in all, a step of the save waits out another program's hold on
// a file, and the longest pause between two tries.
constexpr DWORD kPatienceMs = 1000;
constexpr DWORD kLongestPauseMs = 250;

// The attributes that a replaced file passes on (ReplaceFileW passes them
// on by itself on Windows, but not everywhere).
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

constexpr DWORD kDiskQuotaExceeded = 1295;

HANDLE Handle(const FileHandle& file) { return reinterpret_cast<HANDLE>(file.Get()); }
FileHandle::Native Native(HANDLE handle) { return reinterpret_cast<FileHandle::Native>(handle); }

// Whether an error is what another program's passing hold on a file gives:
// a virus scanner, a search indexer or a sync client opens a file that was
// just written, for a moment, often without sharing it. Denied access
// counts only for a file that is there and not read-only.
bool IsPassingHold(DWORD error, const std::wstring& file) {
    switch (error) {
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_UNABLE_TO_REMOVE_REPLACED:
        case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
        case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
            return true;
        case ERROR_ACCESS_DENIED: {
            const DWORD attributes = GetFileAttributesW(file.c_str());
            return attributes != INVALID_FILE_ATTRIBUTES &&
                   !(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY));
        }
        default:
            return false;
    }
}

// Runs attempt, which returns whether it succeeded and leaves the system's
// error set where not, until it succeeds, fails for a reason other than a
// passing hold on file, or has waited about kPatienceMs: a little longer
// each time. The error of the last try stays set.
template <typename Attempt>
bool Patiently(const std::wstring& file, Attempt attempt) {
    DWORD waited = 0;
    for (DWORD pause = 10;; pause = std::min(pause * 2, kLongestPauseMs)) {
        if (attempt()) return true;
        const DWORD error = GetLastError();
        if (waited >= kPatienceMs || !IsPassingHold(error, file)) {
            SetLastError(error);
            return false;
        }
        Sleep(pause);
        waited += pause;
    }
}

}  // namespace

bool FileHandle::Close() {
    if (!IsOpen()) return true;
    return CloseHandle(reinterpret_cast<HANDLE>(Release())) != 0;
}

FileError FileErrorFromSystem(unsigned long code, std::size_t pathLength) {
    using Kind = FileErrorKind;
    const bool longPath = pathLength >= MAX_PATH;
    const auto kind = [&] {
        switch (code) {
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:
            case ERROR_INVALID_DRIVE:
            case ERROR_BAD_NETPATH:
            case ERROR_BAD_NET_NAME:
            case ERROR_DEV_NOT_EXIST:
                return longPath ? Kind::NameTooLong : Kind::FolderNotFound;
            case ERROR_ACCESS_DENIED:
            case ERROR_PRIVILEGE_NOT_HELD:
                return Kind::AccessDenied;
            case ERROR_SHARING_VIOLATION:
            case ERROR_LOCK_VIOLATION:
            case ERROR_USER_MAPPED_FILE:
            case ERROR_UNABLE_TO_REMOVE_REPLACED:
            case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
            case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
                return Kind::InUse;
            case ERROR_DISK_FULL:
            case ERROR_HANDLE_DISK_FULL:
            case kDiskQuotaExceeded:
                return Kind::DiskFull;
            case ERROR_FILENAME_EXCED_RANGE:
                return Kind::NameTooLong;
            case ERROR_INVALID_NAME:
            case ERROR_BAD_PATHNAME:
                return longPath ? Kind::NameTooLong : Kind::NameNotAllowed;
            case ERROR_WRITE_PROTECT:
                return Kind::ReadOnlyDrive;
            case ERROR_CRC:
            case ERROR_READ_FAULT:
            case ERROR_WRITE_FAULT:
            case ERROR_GEN_FAILURE:
            case ERROR_IO_DEVICE:
                return Kind::IoError;
            default:
                return Kind::Other;
        }
    };
    return {kind(), code, {}};
}

std::string SystemErrorText(unsigned long code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message(text != nullptr ? text : L"", length);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ')) {
        message.pop_back();
    }
    return WideToUtf8(message);
}

bool InputFile::Open(std::string_view utf8Path) {
    Close();
    error_ = {};
    // A device by its name (CON, NUL, COM1… or the device space, "\\.\")
    // is never opened: a console or a port may wait for ever on a read.
    if (utf8Path.starts_with("\\\\.\\") || utf8Path.starts_with("//./") ||
        WindowsNameRefusal(utf8Path).kind == FileErrorKind::DeviceName) {
        error_ = FileError(FileErrorKind::NotOrdinaryFile);
        return false;
    }
    const std::wstring path = PathFromUtf8(utf8Path).native();
    // A folder opens too (with its backup semantics), to be told apart.
    FileHandle file(Native(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS,
                                       nullptr)));
    if (!file.IsOpen()) {
        error_ = FileErrorFromSystem(GetLastError(), path.size());
        return false;
    }
    // Only an ordinary file on a disk is read: not a folder, a pipe, a
    // console or any other device.
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(Handle(file)) != FILE_TYPE_DISK || !GetFileInformationByHandle(Handle(file), &info)) {
        error_ = FileError(FileErrorKind::NotOrdinaryFile);
        return false;
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        error_ = FileError(FileErrorKind::IsFolder, ERROR_DIRECTORY);
        return false;
    }
    file_ = std::move(file);
    return true;
}

std::size_t InputFile::ReadOnce(char* buffer, std::size_t size) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(Handle(file_), buffer, want, &got, nullptr)) {
        error_ = FileErrorFromSystem(GetLastError());
        return 0;
    }
    return got;
}

void OutputFile::FailWithSystemError() {
    // Every path of the save is in the extended-length form, which has no
    // limit of MAX_PATH: a path that is not found is not found.
    Fail(FileErrorFromSystem(GetLastError()));
}

bool OutputFile::OpenTemporary(std::string_view utf8Path) {
    // Device names and forbidden characters never reach the file system.
    if (FileError refusal = WindowsNameRefusal(utf8Path)) {
        Fail(std::move(refusal));
        return false;
    }
    target_ = ExtendedFullPath(PathFromUtf8(utf8Path).native());

    DWORD attributes = GetFileAttributesW(target_.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND) {
            FailWithSystemError();
            return false;
        }
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        Fail({FileErrorKind::IsFolder});
        return false;
    } else {
        // Opened for writing as the drawing was written before: a file the
        // user may not write, or that another program holds without
        // sharing for longer than a moment, is refused here. The handle
        // also names the file that a link leads to.
        FileHandle existing;
        Patiently(target_, [&] {
            existing.Reset(Native(CreateFileW(target_.c_str(), GENERIC_WRITE,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
            return existing.IsOpen();
        });
        if (!existing.IsOpen()) {
            FailWithSystemError();
            return false;
        }
        BY_HANDLE_FILE_INFORMATION info{};
        const bool known = GetFileInformationByHandle(Handle(existing), &info) != 0;
        if (GetFileType(Handle(existing)) != FILE_TYPE_DISK) {
            Fail({FileErrorKind::NotOrdinaryFile});
            return false;
        }
        // Root under Wine may write a read-only file; the attribute is
        // honoured all the same.
        if (known && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) {
            Fail({FileErrorKind::AccessDenied, ERROR_ACCESS_DENIED, {}});
            return false;
        }
        std::wstring final(MAX_PATH, L'\0');
        DWORD length = GetFinalPathNameByHandleW(Handle(existing), final.data(), static_cast<DWORD>(final.size()), 0);
        if (length >= final.size()) {
            final.resize(length + 1);
            length = GetFinalPathNameByHandleW(Handle(existing), final.data(), static_cast<DWORD>(final.size()), 0);
        }
        if (length > 0 && length < final.size()) target_.assign(final.data(), length);
        kept_.permissions = info.dwFileAttributes & kKeptAttributes;
        replacing_ = true;
    }

    const std::wstring folder = FolderOf(target_);
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        const std::wstring temporary = folder + Utf8ToWide(TemporaryName(".tmp"));
        Patiently(temporary, [&] {
            file_.Reset(Native(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                           FILE_ATTRIBUTE_HIDDEN, nullptr)));
            return file_.IsOpen();
        });
        if (file_.IsOpen()) {
            temporary_ = temporary;
            break;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    if (!file_.IsOpen()) {
        FailWithSystemError();
        return false;
    }
    // A new file gets the attributes that any new file here gets, without
    // the hidden one; a replaced file keeps its own.
    if (!replacing_) {
        BY_HANDLE_FILE_INFORMATION info{};
        kept_.permissions = GetFileInformationByHandle(Handle(file_), &info)
                                ? info.dwFileAttributes & ~FILE_ATTRIBUTE_HIDDEN
                                : FILE_ATTRIBUTE_ARCHIVE;
    }
    if (kept_.permissions == 0) kept_.permissions = FILE_ATTRIBUTE_NORMAL;
    return true;
}

std::size_t OutputFile::WriteOnce(std::string_view bytes) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(Handle(file_), bytes.data(), want, &written, nullptr)) {
        FailWithSystemError();
        return 0;
    }
    return written;
}

bool OutputFile::Replace() {
    if (!Failed() && !FlushFileBuffers(Handle(file_))) FailWithSystemError();
    if (!Failed()) {
        // The hidden attribute was the temporary file's alone.
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = kept_.permissions;
        if (!SetFileInformationByHandle(Handle(file_), FileBasicInfo, &basic, sizeof basic)) FailWithSystemError();
    }
    if (!file_.Close()) FailWithSystemError();
    if (Failed()) return false;
    if (!replacing_) {
        // The new drawing is the temporary file under its own name; a
        // scanner may be looking at the temporary file just closed.
        const bool moved = Patiently(temporary_, [&] {
            return MoveFileExW(temporary_.c_str(), target_.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        });
        if (!moved) FailWithSystemError();
        return moved;
    }
    // ReplaceFileW gives the new file the old one's attributes and
    // security. It moves the old file to the backup name first; should it
    // fail after that, the old file is put back before the next try.
    const std::wstring backup = FolderOf(target_) + Utf8ToWide(TemporaryName(".bak"));
    const bool replaced = Patiently(target_, [&] {
        if (ReplaceFileW(target_.c_str(), temporary_.c_str(), backup.c_str(),
                         REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr)) {
            return true;
        }
        const DWORD error = GetLastError();
        if (GetFileAttributesW(target_.c_str()) == INVALID_FILE_ATTRIBUTES &&
            GetFileAttributesW(backup.c_str()) != INVALID_FILE_ATTRIBUTES) {
            MoveFileExW(backup.c_str(), target_.c_str(), MOVEFILE_WRITE_THROUGH);
        }
        SetLastError(error);
        return false;
    });
    if (!replaced) {
        FailWithSystemError();
        return false;
    }
    Patiently(backup, [&] { return DeleteFileW(backup.c_str()) != 0; });
    return true;
}

void OutputFile::RemoveTemporary() {
    if (!temporary_.empty()) DeleteFileW(temporary_.c_str());
    temporary_.clear();
}

bool WatchedFile::Fail(unsigned long code) {
    error_ = FileErrorFromSystem(code);
    return false;
}

bool WatchedFile::StampNow(Stamp& stamp) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(Handle(file_), &info)) return Fail(GetLastError());
    stamp = {(std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
             static_cast<std::int64_t>(info.ftLastWriteTime.dwHighDateTime),
             static_cast<std::int64_t>(info.ftLastWriteTime.dwLowDateTime), 0, 0};
    // The change time, which a rewrite moves even where the time of last
    // change is put back; where the system keeps none, the file's id (a
    // new file put in the place of the old) with its size.
    FILE_BASIC_INFO basic{};
    if (GetFileInformationByHandleEx(Handle(file_), FileBasicInfo, &basic, sizeof basic) &&
        basic.ChangeTime.QuadPart != 0) {
        stamp.changed = basic.ChangeTime.QuadPart;
    } else {
        stamp.changed = static_cast<std::int64_t>(info.nFileIndexHigh);
        stamp.changedFraction = static_cast<std::int64_t>(info.nFileIndexLow);
    }
    return true;
}

WatchedFile::Opened WatchedFile::Open(std::string_view utf8Path) {
    file_.Reset();
    error_ = {};
    changed_ = false;
    // A device by the path's own form: the device space ("\\.\") or a
    // device's name (CON, NUL, COM1... with any extension). Opening one is
    // no test: a console may not open for reading at all.
    if (utf8Path.starts_with("\\\\.\\") || utf8Path.starts_with("//./") ||
        WindowsNameRefusal(utf8Path).kind == FileErrorKind::DeviceName) {
        return Opened::NotAFile;
    }
    // The extended-length form, so that a long path is no failure.
    const std::wstring path = Utf8ToWide(ExtendedLengthPath(utf8Path));
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return Opened::NotAFile;
    // A spreadsheet holds a file it has open with writing; saving, it may
    // put a new file in its place. Neither is refused, nor refuses this.
    FileHandle file(Native(CreateFileW(path.c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr)));
    if (!file.IsOpen()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return Opened::Missing;
        error_ = FileErrorFromSystem(error, path.size());
        return Opened::Failed;
    }
    // A console, a printer port or a pipe ("\\.\pipe\..."), and anything
    // else that is not a file on a disk.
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

std::size_t WatchedFile::Read(char* buffer, std::size_t size) {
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

bool WatchedFile::Rewind() {
    if (Failed() || changed_) return false;
    LARGE_INTEGER start{};
    if (SetFilePointerEx(Handle(file_), start, nullptr, FILE_BEGIN)) return true;
    return Fail(GetLastError());
}

FolderLock::Taken FolderLock::Take(std::string_view utf8Folder, std::string_view name) {
    Release();
    error_ = {};
    std::string lockPath(utf8Folder);
    if (!lockPath.empty() && lockPath.back() != '\\' && lockPath.back() != '/') lockPath += '\\';
    lockPath += name;
    const std::wstring path = Utf8ToWide(ExtendedLengthPath(lockPath));
    // Opened unshared and removed when closed, by the system too when the
    // program is ended: while one program holds it no other opens it, and
    // the lock of LockFileEx says the same to any that could.
    FileHandle file(Native(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                                       FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr)));
    if (!file.IsOpen()) {
        const DWORD error = GetLastError();
        // Held by another run, or being removed as another run ends.
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED) {
            if (error != ERROR_ACCESS_DENIED || GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
                return Taken::Busy;
            }
        }
        error_ = FileErrorFromSystem(error, path.size());
        return Taken::Failed;
    }
    OVERLAPPED whole{};
    if (!LockFileEx(Handle(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        const DWORD error = GetLastError();
        if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return Taken::Busy;
        error_ = FileErrorFromSystem(error, path.size());
        return Taken::Failed;
    }
    file_ = std::move(file);
    path_ = path;
    return Taken::Yes;
}

void FolderLock::Release() {
    // The system removes the file as it is closed.
    file_.Reset();
    path_.clear();
}

std::optional<FileIdentity> IdentityOf(const FileHandle& file) {
    if (!file.IsOpen()) return std::nullopt;
    // The 128-bit id where the file system has one (ReFS); NTFS and FAT
    // give the same 64 bits either way.
    FILE_ID_INFO id{};
    if (GetFileInformationByHandleEx(Handle(file), FileIdInfo, &id, sizeof id)) {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        static_assert(sizeof id.FileId.Identifier == sizeof low + sizeof high);
        std::copy_n(id.FileId.Identifier, sizeof low, reinterpret_cast<unsigned char*>(&low));
        std::copy_n(id.FileId.Identifier + sizeof low, sizeof high, reinterpret_cast<unsigned char*>(&high));
        return FileIdentity{id.VolumeSerialNumber, low, high};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(Handle(file), &info)) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow, 0};
}

std::optional<FileEntry> EntryOf(const FileHandle& file) {
    const std::optional<FileIdentity> identity = IdentityOf(file);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!identity || !GetFileInformationByHandle(Handle(file), &info)) return std::nullopt;
    FileEntry entry{*identity, (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
                    static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                              info.ftLastWriteTime.dwLowDateTime),
                    0};
    FILE_BASIC_INFO basic{};
    if (GetFileInformationByHandleEx(Handle(file), FileBasicInfo, &basic, sizeof basic)) {
        entry.changed = basic.ChangeTime.QuadPart;
    }
    return entry;
}

namespace {

// The file or folder at the path, opened for its attributes only and sharing
// everything: a file that another program holds open is still known.
FileHandle OpenForAttributes(std::string_view utf8Path) {
    const std::wstring path = PathFromUtf8(utf8Path).native();
    return FileHandle(Native(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)));
}

}  // namespace

std::optional<FileEntry> EntryOf(std::string_view utf8Path) { return EntryOf(OpenForAttributes(utf8Path)); }

std::optional<FileIdentity> IdentityOf(std::string_view utf8Path) { return IdentityOf(OpenForAttributes(utf8Path)); }

}  // namespace velmoric
