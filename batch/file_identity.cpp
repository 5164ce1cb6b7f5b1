/*
 * Splits a final path at its last separator and hashes the folder and the name each on its own, so
 * the same final path always gives the same identity.
 */
#include "batch/file_identity.h"

namespace velmoric::batch {

namespace {

// FNV-1a, 64 bits.
std::uint64_t Hash(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

FileIdentity IdentityOfFinalPath(std::string_view finalPath, char separator) {
    const std::size_t split = finalPath.rfind(separator);
    // With no separator in the path, the whole path is the name and the folder part is empty.
    const std::string_view folder = split == std::string_view::npos ? std::string_view() : finalPath.substr(0, split);
    const std::string_view name = split == std::string_view::npos ? finalPath : finalPath.substr(split + 1);
    return {Hash(folder), Hash(name)};
}

}  // namespace velmoric::batch
