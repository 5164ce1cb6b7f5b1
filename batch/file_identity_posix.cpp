#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include "batch/file_identity.h"
#include "core/path.h"

namespace velmoric::batch {

namespace {

// The path with every link followed, or "" when there is nothing there.
std::string FinalPath(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> final(realpath(path.c_str(), nullptr), &std::free);
    return final ? std::string(final.get()) : std::string();
}

}  // namespace

std::optional<FileIdentity> IdentityOf(std::string_view utf8Path) {
    const std::string path(utf8Path);
    struct stat info {};
    // Nothing there yet: the file that would be made, in its folder.
    const bool missing = lstat(path.c_str(), &info) != 0;
    const std::size_t split = path.rfind('/');
    if (missing && split == std::string::npos) return std::nullopt;
    if (!missing && (S_ISLNK(info.st_mode) || split == std::string::npos)) {
        const std::string final = FinalPath(path);
        if (final.empty()) return std::nullopt;
        return IdentityOfFinalPath(final, '/');
    }
    // A run writes its drawings into one folder: its final path is found
    // once, not again for every drawing.
    static std::string folder;
    static std::string finalFolder;
    const std::string_view thisFolder = std::string_view(path).substr(0, split);
    if (thisFolder != folder || finalFolder.empty()) {
        folder = thisFolder;
        finalFolder = FinalPath(thisFolder.empty() ? std::string("/") : folder);
        if (finalFolder.empty()) return std::nullopt;
    }
    std::string final = finalFolder;
    if (final.back() != '/') final += '/';
    final.append(path, split + 1);
    return IdentityOfFinalPath(final, '/');
}

}  // namespace velmoric::batch
