// The folder list's reading of a folder on Linux: readdir, a leading dot
// hides a folder.
#include "ui/facts/subfolder_reader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/path.h"

namespace velmoric::facts {

namespace {

class FileSystemReader final : public SubfolderReader {
public:
    bool CanOpen(const std::string& folder) const override {
        struct stat info {};
        return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && access(folder.c_str(), R_OK | X_OK) == 0;
    }

    std::optional<std::vector<std::string>> Read(const std::string& folder, std::stop_token stop) const override {
        // Read straight from the directory: each entry comes with its type,
        // so only links (and entries of file systems that give no type) need
        // a stat.
        DIR* dir = opendir(folder.c_str());
        if (!dir) return std::nullopt;
        std::vector<std::string> names;
        const int fd = dirfd(dir);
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

}  // namespace velmoric::facts
