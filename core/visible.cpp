#include "core/visible.h"

#include "core/utf8.h"

namespace velmoric {

namespace {

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Characters that show as nothing, or as a plain space: no-break and other
// spaces, joiners, direction marks, the byte order mark.
bool IsInvisible(char32_t c) {
    return c == 0xA0 || c == 0xAD || c == 0x34F || c == 0x61C || c == 0x180E || (c >= 0x2000 && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202F) || (c >= 0x205F && c <= 0x206F) || c == 0xFEFF ||
           (c >= 0xFFF9 && c <= 0xFFFB);
}

void AppendCodePoint(std::string& shown, char32_t c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    shown += "<U+";
    const int digits = c > 0xFFFF ? 6 : 4;
    for (int digit = digits - 1; digit >= 0; --digit) shown += kHex[(c >> (4 * digit)) & 0xF];
    shown += '>';
}

}  // namespace

std::string Visible(std::string_view text, std::string_view kept, bool blanksToo) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const auto byte = static_cast<unsigned char>(text[at]);
        // ASCII at once; beyond it, whole characters (a byte of no
        // character stays as it is).
        const char32_t c = byte < 0x80 ? text[at++] : NextCharacter(text, at);
        const bool keep = c < 0x80 && kept.find(static_cast<char>(c)) != std::string_view::npos;
        if (!keep && (IsControl(c) || (blanksToo && IsInvisible(c)))) {
            AppendCodePoint(shown, c);
        } else {
            shown.append(text.substr(start, at - start));
        }
    }
    return shown;
}

}  // namespace velmoric
