// The file layer on POSIX systems: descriptors, errno, and rename(2) to put
// a drawing in place.
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "core/file.h"
#include "core/file_identity.h"

namespace velmoric {

namespace {

// Links are followed at most this far, as the kernel follows them.
constexpr int kMaxLinks = 40;
// Tries at a free name for the temporary file.
constexpr int kNameTries = 100;

int Descriptor(const FileHandle& file) { return static_cast<int>(file.Get()); }

}  // namespace

bool FileHandle::Close() {
    if (!IsOpen()) return true;
    return close(static_cast<int>(Release())) == 0;
}

FileError FileErrorFromSystem(unsigned long code, std::size_t /*pathLength*/) {
    using Kind = FileErrorKind;
    const auto kind = [&] {
        switch (static_cast<int>(code)) {
            case ENOENT:
            case ENOTDIR:
                return Kind::FolderNotFound;
            case EACCES:
            case EPERM:
                return Kind::AccessDenied;
            case ETXTBSY:
            case EBUSY:
                return Kind::InUse;
            case ENOSPC:
#ifdef EDQUOT
            case EDQUOT:
#endif
                return Kind::DiskFull;
            case ENAMETOOLONG:
                return Kind::NameTooLong;
            case EILSEQ:
                return Kind::NameNotAllowed;
            case EROFS:
                return Kind::ReadOnlyDrive;
            case EIO:
                return Kind::IoError;
            case EISDIR:
                return Kind::IsFolder;
            default:
                return Kind::Other;
        }
    };
    return {kind(), code, {}};
}

std::string SystemErrorText(unsigned long code) {
    // strerror's text, in the language of the C library's locale.
    return std::generic_category().message(static_cast<int>(code));
}

bool InputFile::Open(std::string_view utf8Path) {
    Close();
    error_ = {};
    // Without waiting: opening a FIFO waits for a writer otherwise, and
    // opening a terminal would make it the program's.
    FileHandle file(open(PathFromUtf8(utf8Path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.IsOpen()) {
        error_ = FileErrorFromSystem(errno);
        return false;
    }
    // Only an ordinary file is read: a folder, a FIFO, a device or a socket
    // is refused before any read, which could wait for ever or never end.
    struct stat info {};
    if (fstat(Descriptor(file), &info) != 0) {
        error_ = FileErrorFromSystem(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error_ = S_ISDIR(info.st_mode) ? FileErrorFromSystem(EISDIR) : FileError(FileErrorKind::NotOrdinaryFile);
        return false;
    }
    // An ordinary file reads the same either way; reads wait as usual.
    const int flags = fcntl(Descriptor(file), F_GETFL);
    if (flags == -1 || fcntl(Descriptor(file), F_SETFL, flags & ~O_NONBLOCK) == -1) {
        error_ = FileErrorFromSystem(errno);
        return false;
    }
    file_ = std::move(file);
    return true;
}

std::size_t InputFile::ReadOnce(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = read(Descriptor(file_), buffer, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) {
            error_ = FileErrorFromSystem(errno);
            return 0;
        }
    }
}

void OutputFile::FailWithSystemError() {
    Fail(FileErrorFromSystem(errno));
}

bool OutputFile::OpenTemporary(std::string_view utf8Path) {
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
            Fail({FileErrorKind::IsFolder});
            return false;
        }
        if (!S_ISREG(info.st_mode)) {
            Fail({FileErrorKind::NotOrdinaryFile});
            return false;
        }
        // A file the user may not write is not replaced behind the user's
        // back (a read-only file, another user's, an immutable one). The
        // effective ids are those the file system checks.
        if (faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
            FailWithSystemError();
            return false;
        }
        kept_ = {info.st_mode & 07777u, info.st_uid, info.st_gid};
    }

    // Private until it has the old file's permissions; a new file's are
    // those of any new file (the umask, a folder's default ACL).
    const std::string folder = FolderOf(target_);
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        const std::string temporary = folder + TemporaryName(".tmp");
        file_.Reset(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing_ ? 0600 : 0666));
        if (file_.IsOpen()) {
            temporary_ = temporary;
            return true;
        }
        if (errno != EEXIST) break;
    }
    FailWithSystemError();
    return false;
}

std::size_t OutputFile::WriteOnce(std::string_view bytes) {
    for (;;) {
        const ssize_t written = write(Descriptor(file_), bytes.data(), bytes.size());
        if (written >= 0) return static_cast<std::size_t>(written);
        if (errno != EINTR) {
            FailWithSystemError();
            return 0;
        }
    }
}

bool OutputFile::Replace() {
    if (!Failed() && replacing_) {
        // The old owner and group where the system lets them be given: only
        // root may give a file another owner, and a user may give it only a
        // group of the user's own. Failing that, the group alone; failing
        // both, the new drawing is the user's, as any new file would be,
        // which is no failure of the save. The mode is the old file's in
        // every case.
        const int file = Descriptor(file_);
        const uid_t owner = kept_.owner;
        const gid_t group = kept_.group;
        if ((owner != geteuid() || group != getegid()) && fchown(file, owner, group) != 0) {
            const int groupOnly = fchown(file, static_cast<uid_t>(-1), group);
            static_cast<void>(groupOnly);
        }
        if (fchmod(file, static_cast<mode_t>(kept_.permissions)) != 0) FailWithSystemError();
    }
    if (!Failed() && fsync(Descriptor(file_)) != 0) FailWithSystemError();
    if (!file_.Close()) FailWithSystemError();
    if (Failed()) return false;
    if (rename(temporary_.c_str(), target_.c_str()) != 0) {
        FailWithSystemError();
        return false;
    }
    return true;
}

void OutputFile::RemoveTemporary() {
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
}

namespace {

// The system's views of open files: a path through them names whatever the
// program or another holds open (its standard input among them), not a file
// in a folder. The rest of /dev (/dev/shm among it) is taken as any folder:
// its devices are refused once opened.
bool IsOpenFilesView(const std::filesystem::path& path) {
    const std::string text = path.lexically_normal().string();
    return text == "/dev/stdin" || text == "/dev/stdout" || text == "/dev/stderr" || text.starts_with("/dev/fd/") ||
           text == "/proc" || text.starts_with("/proc/");
}

// Whether the path, or a link it leads through by its last part, lies in
// those views.
bool ThroughOpenFilesView(std::string_view utf8Path) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(PathFromUtf8(utf8Path), error);
    if (error) return false;
    for (int links = 0; links < kMaxLinks; ++links) {
        if (IsOpenFilesView(path)) return true;
        if (!std::filesystem::is_symlink(path, error)) return false;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) return false;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return false;
}

}  // namespace

bool WatchedFile::Fail(unsigned long code) {
    error_ = FileErrorFromSystem(code);
    return false;
}

bool WatchedFile::StampNow(Stamp& stamp) {
    struct stat info {};
    if (fstat(Descriptor(file_), &info) != 0) return Fail(static_cast<unsigned long>(errno));
    stamp = {static_cast<std::uint64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
             static_cast<std::int64_t>(info.st_mtim.tv_nsec), static_cast<std::int64_t>(info.st_ctim.tv_sec),
             static_cast<std::int64_t>(info.st_ctim.tv_nsec)};
    return true;
}

WatchedFile::Opened WatchedFile::Open(std::string_view utf8Path) {
    file_.Reset();
    error_ = {};
    changed_ = false;
    if (ThroughOpenFilesView(utf8Path)) return Opened::NotAFile;
    // Without waiting: opening a FIFO waits for a writer otherwise.
    FileHandle file(open(PathFromUtf8(utf8Path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.IsOpen()) {
        const int error = errno;
        if (error == ENOENT) return Opened::Missing;
        Fail(static_cast<unsigned long>(error));
        return Opened::Failed;
    }
    struct stat info {};
    if (fstat(Descriptor(file), &info) != 0) {
        Fail(static_cast<unsigned long>(errno));
        return Opened::Failed;
    }
    if (!S_ISREG(info.st_mode)) return Opened::NotAFile;
    // An ordinary file reads the same either way; reads wait as usual.
    const int flags = fcntl(Descriptor(file), F_GETFL);
    if (flags == -1 || fcntl(Descriptor(file), F_SETFL, flags & ~O_NONBLOCK) == -1) {
        Fail(static_cast<unsigned long>(errno));
        return Opened::Failed;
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
    for (;;) {
        const ssize_t got = read(Descriptor(file_), buffer, size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            Fail(static_cast<unsigned long>(errno));
            return 0;
        }
        // Checked after the read: a change that the bytes read may show has
        // already moved the file's stamp.
        Stamp now;
        if (!StampNow(now)) return 0;
        changed_ = now != opened_;
        return changed_ ? 0 : static_cast<std::size_t>(got);
    }
}

bool WatchedFile::Rewind() {
    if (Failed() || changed_) return false;
    if (lseek(Descriptor(file_), 0, SEEK_SET) == 0) return true;
    return Fail(static_cast<unsigned long>(errno));
}

FolderLock::Taken FolderLock::Take(std::string_view utf8Folder, std::string_view name) {
    Release();
    error_ = {};
    NativePath path = PathFromUtf8(utf8Folder).native();
    if (!path.empty() && path.back() != '/') path += '/';
    path += PathFromUtf8(name).native();
    // A lock file that another program removes between this one's open and
    // its lock locks nothing: the lock holds only on the file the name still
    // leads to, else it is taken again.
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        FileHandle file(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666));
        if (!file.IsOpen()) {
            error_ = FileErrorFromSystem(errno);
            return Taken::Failed;
        }
        if (flock(Descriptor(file), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) return Taken::Busy;
            error_ = FileErrorFromSystem(errno);
            return Taken::Failed;
        }
        struct stat held {};
        struct stat named {};
        if (fstat(Descriptor(file), &held) != 0) {
            error_ = FileErrorFromSystem(errno);
            return Taken::Failed;
        }
        if (lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            file_ = std::move(file);
            path_ = path;
            return Taken::Yes;
        }
    }
    error_ = FileErrorFromSystem(EBUSY);
    return Taken::Failed;
}

void FolderLock::Release() {
    if (!file_.IsOpen()) return;
    // Removed while still locked: a program that opened it meanwhile finds
    // it gone once it has the lock, and takes a new one.
    unlink(path_.c_str());
    file_.Reset();
    path_.clear();
}

namespace {

FileIdentity IdentityOfStat(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), 0};
}

}  // namespace

namespace {

FileEntry EntryOfStat(const struct stat& info) {
    constexpr std::int64_t kBillion = 1000000000;
    return {IdentityOfStat(info), static_cast<std::uint64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * kBillion + info.st_mtim.tv_nsec,
            static_cast<std::int64_t>(info.st_ctim.tv_sec) * kBillion + info.st_ctim.tv_nsec};
}

}  // namespace

std::optional<FileEntry> EntryOf(std::string_view utf8Path) {
    struct stat info {};
    if (stat(PathFromUtf8(utf8Path).c_str(), &info) != 0) return std::nullopt;
    return EntryOfStat(info);
}

std::optional<FileEntry> EntryOf(const FileHandle& file) {
    struct stat info {};
    if (!file.IsOpen() || fstat(static_cast<int>(file.Get()), &info) != 0) return std::nullopt;
    return EntryOfStat(info);
}

std::optional<FileIdentity> IdentityOf(std::string_view utf8Path) {
    const std::optional<FileEntry> entry = EntryOf(utf8Path);
    if (!entry) return std::nullopt;
    return entry->identity;
}

std::optional<FileIdentity> IdentityOf(const FileHandle& file) {
    const std::optional<FileEntry> entry = EntryOf(file);
    if (!entry) return std::nullopt;
    return entry->identity;
}

}  // namespace velmoric
