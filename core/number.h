// The number rule of the dimension boxes.
#pragma once

#include <optional>
#include <string_view>

namespace velmoric {

// Reads the number at the start of a text: blanks (also the ideographic
// space) are skipped, then an optional sign, digits and at most one decimal
// point; the first other character ends it. Full-width digits, signs and
// full stop count as their ASCII forms. A text that does not start with a
// number reads as 0. Returns nothing when the number is beyond the range of
// a double. The full stop is the decimal point in every locale.
std::optional<double> ReadLeadingNumber(std::string_view text);

// The blanks skipped before a number: space, tab and the ideographic space.
bool IsNumberBlank(char32_t c);
// The ASCII character ('0'-'9', '+', '-', '.') that c stands for in a
// number, full-width forms and the minus sign U+2212 among them, or 0.
char NumberCharacter(char32_t c);

}  // namespace velmoric
