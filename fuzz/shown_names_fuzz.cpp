// The folder list's texts of folder names, whatever bytes a disk gives for
// them: every text is UTF-8 a window can draw, holds no control character,
// and no two sibling folders' rows read alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ui/facts/folder_model.h"

namespace {

// Strict UTF-8: no overlong form, no surrogate, nothing beyond U+10FFFF.
bool IsStrictUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 0;
        char32_t least = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            ++at;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, least = 0x80, code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, least = 0x800, code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, least = 0x10000, code = lead & 0x07;
        } else {
            return false;
        }
        if (at + length > text.size()) return false;
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        at += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Names of one folder: the bytes between slashes, each once, as a
    // folder's entries are (no name holds a slash or a NUL).
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (std::size_t start = 0; start <= bytes.size();) {
        std::size_t end = bytes.find('/', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string name(bytes.substr(start, end - start));
        std::erase(name, '\0');
        if (!name.empty() && seen.insert(name).second) names.push_back(name);
        start = end + 1;
    }
    const std::vector<std::string> texts = velmoric::facts::ShownNames(names);
    if (texts.size() != names.size()) std::abort();
    std::set<std::string> rows;
    for (const std::string& text : texts) {
        if (!IsStrictUtf8(text)) std::abort();
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7F) std::abort();
        }
        if (!rows.insert(text).second) std::abort();
    }
    return 0;
}
