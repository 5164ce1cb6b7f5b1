#include <climits>
#include <cstdlib>
#include <memory>

#include "file.h"
#include "file_identity.h"

namespace velmoric::batch {

std::optional<FileIdentity> IdentityOf(std::string_view utf8Path) {
    const std::unique_ptr<char, decltype(&std::free)> final(realpath(PathFromUtf8(utf8Path).c_str(), nullptr),
                                                            &std::free);
    if (!final) return std::nullopt;
    return IdentityOfFinalPath(final.get(), '/');
}

}  // namespace velmoric::batch
