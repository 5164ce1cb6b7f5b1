#include "text_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <random>
#include <system_error>
#include <utility>

#include "utf8.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velmoric {

namespace {

constexpr std::size_t kOutputBufferSize = 64 * 1024;
// Writes at least this long skip the buffer.
constexpr std::size_t kWriteThrough = 16 * 1024;
// Tries at a free name for the temporary file.
constexpr int kNameTries = 100;

#ifdef _WIN32
void* const kNoFile = nullptr;
#else
constexpr int kNoFile = -1;
#endif

// The hidden temporary file beside the drawing: ".velmoric-" and eight
// random letters or digits, so that one left by a crash is plainly ours.
template <typename Char>
std::basic_string<Char> TemporaryName(std::string_view kind) {
    static constexpr char kLetters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::basic_string<Char> name;
    for (const char c : std::string_view(".velmoric-")) name += static_cast<Char>(c);
    for (int i = 0; i < 8; ++i) name += static_cast<Char>(kLetters[random() % (sizeof kLetters - 1)]);
    for (const char c : kind) name += static_cast<Char>(c);
    return name;
}

// The path up to and including its last separator, or "" for a bare name.
template <typename String>
String FolderOf(const String& path) {
#ifdef _WIN32
    const std::size_t last = path.find_last_of(L"\\/");
#else
    const std::size_t last = path.rfind('/');
#endif
    return last == String::npos ? String() : path.substr(0, last + 1);
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether a path component names a device: the part before its first dot,
// without trailing blanks, is a device name. Trailing blanks and dots of the
// whole component are dropped first, as Windows drops them.
std::string_view DeviceNamed(std::string_view component) {
    while (!component.empty() && (component.back() == ' ' || component.back() == '.')) component.remove_suffix(1);
    std::string_view stem = component.substr(0, component.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    std::string upper;
    for (const char c : stem) upper += AsciiUpper(c);
    static constexpr std::array<std::string_view, 6> kNames = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const std::string_view name : kNames) {
        if (upper == name) return stem;
    }
    // COM1 to COM9 and LPT1 to LPT9, also with the superscript digits ¹ ² ³.
    if (upper.size() >= 4 && (upper.starts_with("COM") || upper.starts_with("LPT"))) {
        const std::string_view digit = std::string_view(upper).substr(3);
        if (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') return stem;
        if (digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3") return stem;
    }
    return {};
}

// Where the components that Windows checks begin: after a drive ("C:\"),
// the server and share of a network path ("\\server\share\"), or the
// "\\?\" and "\\?\UNC\" forms of either.
std::size_t NamesStart(std::string_view path) {
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    const auto skipComponents = [&](std::size_t at, int count) {
        for (; count > 0 && at < path.size(); --count) {
            while (at < path.size() && !separator(path[at])) ++at;
            if (at < path.size()) ++at;
        }
        return at;
    };
    std::size_t at = 0;
    if (path.size() >= 4 && separator(path[0]) && separator(path[1]) && (path[2] == '?' || path[2] == '.') &&
        separator(path[3])) {
        at = 4;
        if (path.substr(at, 3) == "UNC" && path.size() > at + 3 && separator(path[at + 3])) {
            return skipComponents(at + 4, 2);
        }
    } else if (path.size() >= 2 && separator(path[0]) && separator(path[1])) {
        return skipComponents(2, 2);
    }
    if (path.size() >= at + 2 && path[at + 1] == ':') at += 2;
    return at;
}

}  // namespace

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string WindowsNameRefusal(std::string_view path) {
    std::size_t at = NamesStart(path);
    while (at < path.size()) {
        std::size_t end = path.find_first_of("\\/", at);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view component = path.substr(at, end - at);
        std::size_t units = 0;
        for (std::size_t pos = 0; pos < component.size();) {
            const char32_t c = NextCharacter(component, pos);
            units += c >= 0x10000 ? 2 : 1;
            if (c < 0x20) return "ファイル名に使えない制御文字が含まれています。";
            if (c < 0x80 && std::string_view(":*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos) {
                return "ファイル名に使えない文字「" + std::string(1, static_cast<char>(c)) + "」が含まれています。";
            }
        }
        if (units > 255) return std::string(reasons::kNameTooLong);
        if (const std::string_view device = DeviceNamed(component); !device.empty()) {
            return "「" + std::string(device) + "」は Windows が装置（デバイス）に使う名前のため、ファイル名に使えません。";
        }
        at = end + 1;
    }
    return {};
}

InputFile::InputFile(InputFile&& other) noexcept
    : file_(std::exchange(other.file_, kNoFile)), reason_(std::move(other.reason_)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    if (this != &other) {
        Close();
        file_ = std::exchange(other.file_, kNoFile);
        reason_ = std::move(other.reason_);
    }
    return *this;
}

InputFile::~InputFile() { Close(); }

void OutputFile::Fail(std::string_view reason) {
    if (reason_.empty()) reason_ = reason;
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Write(std::string_view bytes) {
    if (temporary_.empty() || Failed() || bytes.empty()) return;
    if (bytes.size() < kWriteThrough) {
        if (buffer_.size() + bytes.size() > kOutputBufferSize) Flush();
        buffer_.append(bytes);
        return;
    }
    Flush();
    WriteThrough(bytes);
}

void OutputFile::Flush() {
    if (!buffer_.empty()) WriteThrough(buffer_);
    buffer_.clear();
}

bool OutputFile::Commit() {
    if (temporary_.empty()) {
        Fail(reasons::kIoError);
        return false;
    }
    Flush();
    const bool replaced = Replace();
    if (!replaced) Discard();
    temporary_.clear();
    return replaced;
}

#ifdef _WIN32

namespace {

std::string WideToUtf8(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr,
                        nullptr);
    return text;
}

// The system's own text for an error, in the user's language.
std::string SystemText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message(text != nullptr ? text : L"", length);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ')) {
        message.pop_back();
    }
    if (!message.empty()) return WideToUtf8(message);
    char number[16];
    char* const end = std::to_chars(number, number + sizeof number, error).ptr;
    return "エラー " + std::string(number, end);
}

bool IsExtendedLength(const std::wstring& path) { return path.starts_with(L"\\\\?\\"); }

// The attributes that a replaced file passes on (ReplaceFileW passes them
// on by itself on Windows, but not everywhere).
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

constexpr DWORD kDiskQuotaExceeded = 1295;

}  // namespace

std::string ReasonForSystemError(unsigned long error, std::size_t pathLength) {
    const bool longPath = pathLength >= MAX_PATH;
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_DEV_NOT_EXIST:
            return std::string(longPath ? reasons::kNameTooLong : reasons::kFolderNotFound);
        case ERROR_ACCESS_DENIED:
        case ERROR_PRIVILEGE_NOT_HELD:
            return std::string(reasons::kNotPermitted);
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_USER_MAPPED_FILE:
        case ERROR_UNABLE_TO_REMOVE_REPLACED:
        case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
        case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
            return std::string(reasons::kInUse);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
        case kDiskQuotaExceeded:
            return std::string(reasons::kDiskFull);
        case ERROR_FILENAME_EXCED_RANGE:
            return std::string(reasons::kNameTooLong);
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
            return std::string(longPath ? reasons::kNameTooLong : reasons::kNameNotAllowed);
        case ERROR_WRITE_PROTECT:
            return std::string(reasons::kReadOnlyFileSystem);
        case ERROR_CRC:
        case ERROR_READ_FAULT:
        case ERROR_WRITE_FAULT:
        case ERROR_GEN_FAILURE:
        case ERROR_IO_DEVICE:
            return std::string(reasons::kIoError);
        default:
            return SystemText(error);
    }
}

bool InputFile::Open(std::string_view utf8Path) {
    Close();
    reason_.clear();
    const std::wstring path = PathFromUtf8(utf8Path).native();
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        reason_ = ReasonForSystemError(GetLastError(), path.size());
        return false;
    }
    file_ = file;
    return true;
}

bool InputFile::IsOpen() const { return file_ != nullptr; }

std::size_t InputFile::Read(char* buffer, std::size_t size) {
    if (file_ == nullptr || Failed()) return 0;
    std::size_t total = 0;
    while (total < size) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - total, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(file_, buffer + total, want, &got, nullptr)) {
            reason_ = ReasonForSystemError(GetLastError());
            break;
        }
        if (got == 0) break;
        total += got;
    }
    return total;
}

void InputFile::Close() {
    if (file_ != nullptr) {
        CloseHandle(file_);
        file_ = nullptr;
    }
}

void OutputFile::FailWithSystemError() {
    const DWORD error = GetLastError();
    const std::size_t length = IsExtendedLength(target_) ? 0 : std::max(target_.size(), temporary_.size());
    if (reason_.empty()) reason_ = ReasonForSystemError(error, length);
}

bool OutputFile::Create(std::string_view utf8Path) {
    Discard();
    reason_.clear();
    buffer_.clear();
    replacing_ = false;
    // Device names and forbidden characters never reach the file system.
    if (const std::string refusal = WindowsNameRefusal(utf8Path); !refusal.empty()) {
        Fail(refusal);
        return false;
    }
    target_ = PathFromUtf8(utf8Path).native();

    const DWORD attributes = GetFileAttributesW(target_.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND) {
            FailWithSystemError();
            return false;
        }
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        Fail(reasons::kIsFolder);
        return false;
    } else {
        // Opened for writing as the drawing was written before: a file the
        // user may not write, or that another program holds without
        // sharing, is refused here. The handle also names the file that a
        // link leads to.
        const HANDLE existing =
            CreateFileW(target_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (existing == INVALID_HANDLE_VALUE) {
            FailWithSystemError();
            return false;
        }
        BY_HANDLE_FILE_INFORMATION info{};
        const bool known = GetFileInformationByHandle(existing, &info) != 0;
        const bool disk = GetFileType(existing) == FILE_TYPE_DISK;
        std::wstring final(MAX_PATH, L'\0');
        DWORD length = GetFinalPathNameByHandleW(existing, final.data(), static_cast<DWORD>(final.size()), 0);
        if (length >= final.size()) {
            final.resize(length + 1);
            length = GetFinalPathNameByHandleW(existing, final.data(), static_cast<DWORD>(final.size()), 0);
        }
        CloseHandle(existing);
        if (!disk) {
            Fail(reasons::kNotOrdinaryFile);
            return false;
        }
        // Root under Wine may write a read-only file; the attribute is
        // honoured all the same.
        if (known && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) {
            Fail(reasons::kNotPermitted);
            return false;
        }
        if (length > 0 && length < final.size()) target_.assign(final.data(), length);
        plainAttributes_ = info.dwFileAttributes & kKeptAttributes;
        replacing_ = true;
    }

    const std::wstring folder = FolderOf(target_);
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        temporary_ = folder + TemporaryName<wchar_t>(".tmp");
        const HANDLE file = CreateFileW(temporary_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            file_ = file;
            break;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    if (file_ == nullptr) {
        FailWithSystemError();
        temporary_.clear();
        return false;
    }
    // A new file gets the attributes that any new file here gets, without
    // the hidden one; a replaced file keeps its own.
    if (!replacing_) {
        BY_HANDLE_FILE_INFORMATION info{};
        plainAttributes_ = GetFileInformationByHandle(file_, &info) ? info.dwFileAttributes & ~FILE_ATTRIBUTE_HIDDEN
                                                                     : FILE_ATTRIBUTE_ARCHIVE;
    }
    if (plainAttributes_ == 0) plainAttributes_ = FILE_ATTRIBUTE_NORMAL;
    buffer_.reserve(kOutputBufferSize);
    return true;
}

void OutputFile::WriteThrough(std::string_view bytes) {
    while (!Failed() && !bytes.empty()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file_, bytes.data(), want, &written, nullptr)) {
            FailWithSystemError();
            return;
        }
        bytes.remove_prefix(written);
    }
}

bool OutputFile::Replace() {
    if (!Failed() && !FlushFileBuffers(file_)) FailWithSystemError();
    if (!Failed()) {
        // The hidden attribute was the temporary file's alone.
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = plainAttributes_;
        if (!SetFileInformationByHandle(file_, FileBasicInfo, &basic, sizeof basic)) FailWithSystemError();
    }
    CloseTemporary();
    if (Failed()) return false;
    if (!replacing_) {
        if (!MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            FailWithSystemError();
            return false;
        }
        return true;
    }
    // ReplaceFileW gives the new file the old one's attributes and
    // security. It moves the old file to the backup name first; should it
    // fail after that, the old file is put back.
    const std::wstring backup = FolderOf(target_) + TemporaryName<wchar_t>(".bak");
    if (ReplaceFileW(target_.c_str(), temporary_.c_str(), backup.c_str(),
                     REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr)) {
        DeleteFileW(backup.c_str());
        return true;
    }
    FailWithSystemError();
    if (GetFileAttributesW(target_.c_str()) == INVALID_FILE_ATTRIBUTES &&
        GetFileAttributesW(backup.c_str()) != INVALID_FILE_ATTRIBUTES) {
        MoveFileExW(backup.c_str(), target_.c_str(), MOVEFILE_WRITE_THROUGH);
    }
    return false;
}

void OutputFile::CloseTemporary() {
    if (file_ != nullptr) {
        CloseHandle(file_);
        file_ = nullptr;
    }
}

void OutputFile::Discard() {
    CloseTemporary();
    if (!temporary_.empty()) DeleteFileW(temporary_.c_str());
    temporary_.clear();
    buffer_.clear();
}

#else  // POSIX

namespace {

// Links are followed at most this far, as the kernel follows them.
constexpr int kMaxLinks = 40;

}  // namespace

std::string ReasonForSystemError(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return std::string(reasons::kFolderNotFound);
        case EACCES:
        case EPERM:
            return std::string(reasons::kNotPermitted);
        case ETXTBSY:
        case EBUSY:
            return std::string(reasons::kInUse);
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return std::string(reasons::kDiskFull);
        case ENAMETOOLONG:
            return std::string(reasons::kNameTooLong);
        case EILSEQ:
            return std::string(reasons::kNameNotAllowed);
        case EROFS:
            return std::string(reasons::kReadOnlyFileSystem);
        case EIO:
            return std::string(reasons::kIoError);
        case EISDIR:
            return std::string(reasons::kIsFolder);
        default:
            // strerror's text, in the language of the C library's locale.
            return std::generic_category().message(error);
    }
}

bool InputFile::Open(std::string_view utf8Path) {
    Close();
    reason_.clear();
    const std::string path = PathFromUtf8(utf8Path).native();
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        reason_ = ReasonForSystemError(errno);
        return false;
    }
    // A folder opens for reading here; it only fails on the first read.
    struct stat info {};
    if (fstat(file, &info) == 0 && S_ISDIR(info.st_mode)) {
        close(file);
        reason_ = ReasonForSystemError(EISDIR);
        return false;
    }
    file_ = file;
    return true;
}

bool InputFile::IsOpen() const { return file_ >= 0; }

std::size_t InputFile::Read(char* buffer, std::size_t size) {
    if (file_ < 0 || Failed()) return 0;
    std::size_t total = 0;
    while (total < size) {
        const ssize_t got = read(file_, buffer + total, size - total);
        if (got < 0) {
            if (errno == EINTR) continue;
            reason_ = ReasonForSystemError(errno);
            break;
        }
        if (got == 0) break;
        total += static_cast<std::size_t>(got);
    }
    return total;
}

void InputFile::Close() {
    if (file_ >= 0) {
        close(file_);
        file_ = -1;
    }
}

void OutputFile::FailWithSystemError() {
    const int error = errno;
    if (reason_.empty()) reason_ = ReasonForSystemError(error);
}

bool OutputFile::Create(std::string_view utf8Path) {
    Discard();
    reason_.clear();
    buffer_.clear();
    replacing_ = false;
    target_ = PathFromUtf8(utf8Path).native();

    // Follow links to the file they lead to, which is the one replaced; a
    // link that leads nowhere makes its target. Nothing is opened yet, so a
    // FIFO or a device at the path cannot block or be written to.
    struct stat info {};
    for (int links = 0;; ++links) {
        if (lstat(target_.c_str(), &info) != 0) {
            if (errno != ENOENT) {
                FailWithSystemError();
                return false;
            }
            break;
        }
        if (!S_ISLNK(info.st_mode)) {
            replacing_ = true;
            break;
        }
        if (links == kMaxLinks) {
            errno = ELOOP;
            FailWithSystemError();
            return false;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t length = readlink(target_.c_str(), link.data(), link.size());
        if (length < 0) {
            FailWithSystemError();
            return false;
        }
        link.resize(static_cast<std::size_t>(length));
        target_ = link.starts_with('/') ? link : FolderOf(target_) + link;
    }
    if (replacing_) {
        if (S_ISDIR(info.st_mode)) {
            Fail(reasons::kIsFolder);
            return false;
        }
        if (!S_ISREG(info.st_mode)) {
            Fail(reasons::kNotOrdinaryFile);
            return false;
        }
        // A file the user may not write is not replaced behind the user's
        // back (a read-only file, another user's, an immutable one). The
        // effective ids are those the file system checks.
        if (faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
            FailWithSystemError();
            return false;
        }
        mode_ = info.st_mode & 07777;
        owner_ = info.st_uid;
        group_ = info.st_gid;
    }

    // Private until it has the old file's permissions; a new file's are
    // those of any new file (the umask, a folder's default ACL).
    const std::string folder = FolderOf(target_);
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        temporary_ = folder + TemporaryName<char>(".tmp");
        file_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing_ ? 0600 : 0666);
        if (file_ >= 0 || errno != EEXIST) break;
    }
    if (file_ < 0) {
        FailWithSystemError();
        temporary_.clear();
        return false;
    }
    buffer_.reserve(kOutputBufferSize);
    return true;
}

void OutputFile::WriteThrough(std::string_view bytes) {
    while (!Failed() && !bytes.empty()) {
        const ssize_t written = write(file_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            FailWithSystemError();
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

bool OutputFile::Replace() {
    if (!Failed() && replacing_) {
        // The owner and group where the system lets them be given (a user
        // may give a file only a group of the user's own), then the mode.
        if (owner_ != geteuid() || group_ != getegid()) {
            if (fchown(file_, owner_, group_) != 0 && fchown(file_, static_cast<uid_t>(-1), group_) != 0) {
                // The file stays the user's.
            }
        }
        if (fchmod(file_, mode_) != 0) FailWithSystemError();
    }
    if (!Failed() && fsync(file_) != 0) FailWithSystemError();
    if (close(std::exchange(file_, -1)) != 0) FailWithSystemError();
    if (Failed()) return false;
    if (rename(temporary_.c_str(), target_.c_str()) != 0) {
        FailWithSystemError();
        return false;
    }
    return true;
}

void OutputFile::CloseTemporary() {
    if (file_ >= 0) {
        close(file_);
        file_ = -1;
    }
}

void OutputFile::Discard() {
    CloseTemporary();
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
    buffer_.clear();
}

#endif

}  // namespace velmoric
