// The folder list's reading of a folder on Linux: readdir, a leading dot
// hides a folder. Paths and names are the system's bytes.
#include "ui/facts/subfolder_reader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/path.h"

namespace velmoric::facts {

namespace {

// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    int Get() const { return fd_; }

private:
    int fd_;
};

// Opens folder with flags. A path longer than the system takes whole
// (PATH_MAX) is opened one step at a time from its root, so that a working
// folder buried deeper than that is a folder like any other.
int OpenFolder(const std::string& folder, int flags) {
    const int fd = open(folder.c_str(), flags | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 || errno != ENAMETOOLONG || folder.empty() || folder[0] != '/') return fd;
    int at = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    std::size_t start = 1;
    while (at >= 0 && start < folder.size()) {
        std::size_t end = folder.find('/', start);
        if (end == std::string::npos) end = folder.size();
        const std::string step = folder.substr(start, end - start);
        start = end + 1;
        if (step.empty()) continue;
        const bool last = start >= folder.size();
        const int next = openat(at, step.c_str(), (last ? flags : O_PATH) | O_DIRECTORY | O_CLOEXEC);
        close(at);
        at = next;
    }
    return at;
}

class FileSystemReader final : public SubfolderReader {
public:
    std::optional<FileIdentity> Enter(const std::string& folder, std::stop_token) const override {
        // Opened as a place, not for reading: a folder the user may enter
        // but not list (a drop folder) is a place for drawings.
        const Descriptor opened(OpenFolder(folder, O_PATH));
        if (opened.Get() < 0) return std::nullopt;
        struct stat info {};
        if (fstat(opened.Get(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
        if (faccessat(opened.Get(), ".", X_OK, 0) != 0 && errno != ENAMETOOLONG) return std::nullopt;
        return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), 0};
    }

    std::optional<std::vector<std::string>> Read(const std::string& folder, std::stop_token stop) const override {
        // Read straight from the directory: each entry comes with its type,
        // so only links (and entries of file systems that give no type) need
        // a stat.
        const int fd = OpenFolder(folder, O_RDONLY);
        if (fd < 0) return std::nullopt;
        DIR* dir = fdopendir(fd);
        if (!dir) {
            close(fd);
            return std::nullopt;
        }
        std::vector<std::string> names;
        while (const dirent* entry = readdir(dir)) {
            if (stop.stop_requested()) break;
            // A leading dot hides a folder; it also makes "." and "..".
            if (entry->d_name[0] == '.') continue;
            bool isFolder = entry->d_type == DT_DIR;
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                // A link to a folder is listed as the folder; a broken link
                // is not.
                struct stat target {};
                isFolder = fstatat(fd, entry->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
            }
            if (isFolder) names.emplace_back(entry->d_name);
        }
        closedir(dir);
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
    std::filesystem::path full = PathFromUtf8(path);
    if (full.is_relative()) {
        std::error_code error;
        const std::filesystem::path working = std::filesystem::current_path(error);
        if (error) return {};
        full = working / full;
    }
    std::string clean = Utf8FromPath(full.lexically_normal());
    while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
    return clean;
}

bool SameFolder(std::string_view a, std::string_view b) { return a == b; }

NameOrder SystemNameOrder() {
    return [](std::vector<std::string>& names, std::stop_token) { std::sort(names.begin(), names.end()); };
}

std::optional<std::string> Cp932Text(std::string_view name) {
    // glibc's CP932 is Windows' code page, with its NEC and IBM extensions.
    const iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string input(name);
    std::string text(input.size() * 3 + 4, '\0');
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* out = text.data();
    std::size_t outLeft = text.size();
    const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
    text.resize(text.size() - outLeft);
    return text;
}

}  // namespace velmoric::facts
