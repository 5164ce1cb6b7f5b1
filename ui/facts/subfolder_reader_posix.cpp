// The folder list's reading of a folder on Linux: readdir, a leading dot
// hides a folder. Paths and names are the system's bytes.
#include "ui/facts/subfolder_reader.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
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
        // a look at what they lead to.
        const int fd = OpenFolder(folder, O_RDONLY);
        if (fd < 0) return std::nullopt;
        DIR* dir = fdopendir(fd);
        if (!dir) {
            close(fd);
            return std::nullopt;
        }
        std::vector<std::string> names;
        auto links = std::make_shared<LinkChecks>();
        while (const dirent* entry = readdir(dir)) {
            if (stop.stop_requested()) break;
            // A leading dot hides a folder; it also makes "." and "..".
            if (entry->d_name[0] == '.') continue;
            if (entry->d_type == DT_DIR) {
                names.emplace_back(entry->d_name);
            } else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                links->names.emplace_back(entry->d_name);
            }
        }
        if (!links->names.empty() && !stop.stop_requested()) {
            links->folder = dup(fd);
            links->isFolder.assign(links->names.size(), 0);
            const std::vector<char> found = links->Check(links, stop);
            for (std::size_t i = 0; i < found.size(); ++i) {
                if (found[i]) names.push_back(links->names[i]);
            }
        }
        closedir(dir);
        return names;
    }

private:
    // The entries whose type only a look at what they lead to tells: a link
    // to a folder is listed as the folder, a broken link is not. A link into
    // a share that does not answer holds the look at it, and only that: the
    // looks are taken by threads that nothing waits for, and when none has
    // ended one for a while another takes the next entry. An entry whose
    // look has not ended when the last does is left out of the list.
    struct LinkChecks {
        // How long the reading waits for a look to end before it leaves
        // that entry to its thread and goes on with another.
        static constexpr auto kStall = std::chrono::milliseconds(500);
        // How many entries may hold their looks before the rest are left
        // out.
        static constexpr std::size_t kMostHeld = 8;

        ~LinkChecks() {
            if (folder >= 0) close(folder);
        }

        // On a thread of its own: takes entries one after another until none
        // is left.
        void Look() {
            std::unique_lock<std::mutex> held(lock);
            while (next < names.size()) {
                const std::size_t at = next++;
                held.unlock();
                struct stat target {};
                const bool found = fstatat(folder, names[at].c_str(), &target, 0) == 0 && S_ISDIR(target.st_mode);
                held.lock();
                isFolder[at] = found;
                ++ended;
                changed.notify_all();
            }
        }

        // On the reading thread: which entries were found to be folders,
        // as far as their looks have ended.
        std::vector<char> Check(const std::shared_ptr<LinkChecks>& self, const std::stop_token& stop) {
            std::unique_lock<std::mutex> held(lock);
            std::size_t threads = 0;
            bool stalled = true;
            while (ended < names.size() && !stop.stop_requested()) {
                // A thread for the entries still to take: at first, and
                // whenever the looks have stopped ending for a while.
                if (stalled) {
                    if (next >= names.size() || threads > kMostHeld) break;
                    try {
                        std::thread([self] { self->Look(); }).detach();
                    } catch (const std::system_error&) {
                        break;
                    }
                    ++threads;
                }
                const std::size_t before = ended;
                stalled = !changed.wait_for(held, kStall, [&] { return ended != before; });
            }
            return isFolder;
        }

        std::mutex lock;
        std::condition_variable changed;
        int folder = -1;
        std::vector<std::string> names;
        std::vector<char> isFolder;
        std::size_t next = 0;
        std::size_t ended = 0;
    };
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
