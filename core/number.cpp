// Reading a dimension from the start of a box's text, with from_chars, so
// that no locale changes what is read.
#include "core/number.h"

#include <charconv>
#include <string>
#include <system_error>

#include "core/utf8.h"

namespace velmoric {

bool IsNumberBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

char NumberCharacter(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<char>(c);
    if (c >= U'\uFF10' && c <= U'\uFF19') return static_cast<char>('0' + (c - U'\uFF10'));
    switch (c) {
        case U'+':
        case U'\uFF0B':
            return '+';
        case U'-':
        case U'\uFF0D':
        case U'\u2212':
            return '-';
        case U'.':
        case U'\uFF0E':
            return '.';
        default:
            return 0;
    }
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<double> ReadLeadingNumber(std::string_view text) {
    std::size_t pos = 0;
    char32_t c = 0;
    bool more = false;
    const auto advance = [&] {
        more = pos < text.size();
        if (more) c = NextCharacter(text, pos);
    };
    advance();
    while (more && IsNumberBlank(c)) advance();

    // The number in ASCII, as std::from_chars reads it: "-" and digits
    // around at most one ".", always with a digit before the point.
    std::string number;
    bool negative = false;
    if (more && (NumberCharacter(c) == '+' || NumberCharacter(c) == '-')) {
        negative = NumberCharacter(c) == '-';
        advance();
    }
    bool digits = false;
    bool point = false;
    for (; more; advance()) {
        const char ascii = NumberCharacter(c);
        if (IsDigit(ascii)) {
            number += ascii;
            digits = true;
        } else if (ascii == '.' && !point) {
            if (number.empty()) number += '0';
            number += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0.0;
    if (number.back() == '.') number.pop_back();
    if (negative) number.insert(number.begin(), '-');

    double value = 0;
    const auto [end, ec] =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
    if (ec == std::errc::result_out_of_range) return std::nullopt;
    if (ec != std::errc{} || end != number.data() + number.size()) return std::nullopt;
    return value;
}

}  // namespace velmoric
