#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "batch/list_handle.h"

namespace velmoric::batch {

namespace {

int Descriptor(const FileHandle& file) { return static_cast<int>(file.Get()); }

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
    for (int links = 0; links < 40; ++links) {
        if (IsOpenFilesView(path)) return true;
        if (!std::filesystem::is_symlink(path, error)) return false;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) return false;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return false;
}

}  // namespace

bool ListHandle::Fail(unsigned long code) {
    error_ = FileErrorFromSystem(code);
    return false;
}

bool ListHandle::StampNow(Stamp& stamp) {
    struct stat info {};
    if (fstat(Descriptor(file_), &info) != 0) return Fail(static_cast<unsigned long>(errno));
    stamp = {static_cast<std::uint64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
             static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
    return true;
}

ListHandle::Opened ListHandle::Open(std::string_view utf8Path) {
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

std::size_t ListHandle::Read(char* buffer, std::size_t size) {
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

bool ListHandle::Rewind() {
    if (Failed()) return false;
    if (changed_) return false;
    if (lseek(Descriptor(file_), 0, SEEK_SET) == 0) return true;
    return Fail(static_cast<unsigned long>(errno));
}

}  // namespace velmoric::batch
