// Fuzzes the reading of a dimension box against the rule done the plain way:
// the text is first rewritten in ASCII, then the longest leading
// [blanks][sign][digits][.digits] is read by strtod in the C locale.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <optional>
#include <string>
#include <string_view>

#include "core/convert.h"
#include "core/number.h"

namespace {

// Replaces the full-width forms the program accepts by their ASCII forms and
// any other non-ASCII byte by '?'.
std::string ToAscii(std::string_view text) {
    struct Form {
        std::string_view utf8;
        char ascii;
    };
    static const Form kForms[] = {
        {"\xEF\xBC\x90", '0'}, {"\xEF\xBC\x91", '1'}, {"\xEF\xBC\x92", '2'}, {"\xEF\xBC\x93", '3'},
        {"\xEF\xBC\x94", '4'}, {"\xEF\xBC\x95", '5'}, {"\xEF\xBC\x96", '6'}, {"\xEF\xBC\x97", '7'},
        {"\xEF\xBC\x98", '8'}, {"\xEF\xBC\x99", '9'}, {"\xEF\xBC\x8B", '+'}, {"\xEF\xBC\x8D", '-'},
        {"\xE2\x88\x92", '-'}, {"\xEF\xBC\x8E", '.'}, {"\xE3\x80\x80", ' '},
    };
    std::string ascii;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const Form& form : kForms) {
            if (text.substr(i).starts_with(form.utf8)) {
                ascii += form.ascii;
                i += form.utf8.size();
                replaced = true;
                break;
            }
        }
        if (replaced) continue;
        const auto byte = static_cast<unsigned char>(text[i++]);
        ascii += byte < 0x80 ? static_cast<char>(byte) : '?';
    }
    return ascii;
}

struct Reference {
    double value;
    bool outOfRange;
};

Reference ReadPlainly(std::string_view text) {
    const std::string ascii = ToAscii(text);
    std::size_t i = ascii.find_first_not_of(" \t");
    if (i == std::string::npos) return {0, false};
    std::string number;
    if (ascii[i] == '+' || ascii[i] == '-') number += ascii[i++];
    std::size_t digits = 0;
    while (i < ascii.size() && ascii[i] >= '0' && ascii[i] <= '9') number += ascii[i++], ++digits;
    if (i < ascii.size() && ascii[i] == '.') {
        number += ascii[i++];
        while (i < ascii.size() && ascii[i] >= '0' && ascii[i] <= '9') number += ascii[i++], ++digits;
    }
    if (digits == 0) return {0, false};
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    errno = 0;
    const double value = strtod_l(number.c_str(), nullptr, c);
    return {value, errno == ERANGE};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<double> ours = velmoric::ReadLeadingNumber(text);
    const Reference plain = ReadPlainly(text);
    if (!ours) {
        // Refused: only numbers that a double cannot hold.
        if (!plain.outOfRange) std::abort();
    } else if (*ours != plain.value || std::signbit(*ours) != std::signbit(plain.value)) {
        // strtod reports tiny results as out of range yet gives the same double.
        std::abort();
    }
    return 0;
}
