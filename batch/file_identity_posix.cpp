#include <sys/stat.h>

#include "file.h"
#include "file_identity.h"

namespace velmoric::batch {

std::optional<FileIdentity> IdentityOf(std::string_view utf8Path) {
    struct stat info {};
    if (stat(PathFromUtf8(utf8Path).c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace velmoric::batch
