// A number in plain ASCII ("-12.5", "1.", ".5") read the plainest way, with
// from_chars, to check that a list's dimension cell gives the window's value.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace velmoric::fixtures {

inline std::optional<double> ReferenceNumber(std::string_view ascii) {
    // from_chars takes no bare point at either end.
    std::string number;
    if (ascii.starts_with('-')) {
        number += '-';
        ascii.remove_prefix(1);
    }
    if (ascii.starts_with('.')) number += '0';
    number += ascii;
    if (number.ends_with('.')) number.pop_back();
    double value = 0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
    if (error != std::errc{} || end != number.data() + number.size()) return std::nullopt;
    return value;
}

}  // namespace velmoric::fixtures
