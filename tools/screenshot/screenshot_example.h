// What the documentation's pictures of the window show typed into its boxes:
// a flight of 100 and 300 diameter, 150 pitch and 1000 blade length, to be
// drawn as "flight".
#pragma once

#include <array>
#include <string_view>

namespace velmoric::screenshot {

struct Entry {
    std::string_view control;
    // UTF-8.
    std::string_view text;
};

inline constexpr std::array<Entry, 5> kExample = {{
    {"Text1", "100"},
    {"Text4", "300"},
    {"Text2", "150"},
    {"Text5", "1000"},
    {"Text3", "flight"},
}};

}  // namespace velmoric::screenshot
