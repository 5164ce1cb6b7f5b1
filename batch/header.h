// The row of the list's column names: which column holds each box's text. A column is
// found by its name, leniently: full-width letters, digits and brackets
// count as their ASCII forms, spaces (an ideographic space among them),
// underscores and hyphens are left out and letters match in either case,
// so "直径(小)", "直径（小）", "直径 (小)" and "Small Diameter" are one
// name. Columns of other names are ignored.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/convert.h"

namespace velmoric::batch {

// A name as it is compared.
std::string NormalName(std::string_view name);

struct HeaderMatch {
    // The column of each box, by Box's value; meaningful once nothing is
    // missing or repeated.
    std::array<std::size_t, 5> column{};
    // Boxes that no column names, and boxes that more than one does, in
    // the window's order.
    std::vector<Box> missing;
    std::vector<Box> repeated;

    bool Complete() const { return missing.empty() && repeated.empty(); }
    std::size_t ColumnOf(Box box) const { return column[static_cast<std::size_t>(box)]; }
};

HeaderMatch MatchHeader(const std::vector<std::string>& names);

// "直径 (小)（small_diameter）、ピッチ（pitch）": the names of the boxes, for a
// message.
std::string ColumnList(const std::vector<Box>& boxes);

}  // namespace velmoric::batch
