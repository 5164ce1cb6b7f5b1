/*
 * Matches the list's header cells to the boxes by comparing normalised names against every
 * spelling in kColumnNames, and builds the boxes' names for messages. Every header cell is
 * normalised once, and each box's spellings are normalised again for each cell they are compared
 * with. A box is matched when a cell equals its caption, its English name or its half-width name.
 * Counts per box then sort the boxes into missing and repeated ones.
 */
#include "batch/header.h"

#include <algorithm>

#include "batch/batch_texts.h"
#include "batch/encoding.h"
#include "core/utf8.h"

namespace velmoric::batch {

namespace {

const ColumnNames& NamesOf(Box box) {
    // A box must have an entry in kColumnNames, because the entry that is found is used without a
    // check.
    return *std::find_if(std::begin(kColumnNames), std::end(kColumnNames),
                         [box](const ColumnNames& names) { return names.box == box; });
}

}  // namespace

std::string NormalName(std::string_view name) {
    std::string normal;
    for (std::size_t at = 0; at < name.size();) {
        char32_t c = NextCharacter(name, at);
        // The full-width forms of ASCII (！ to ～) are their ASCII forms.
        if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;
        // The drop comes after the full-width shift, so a full-width underscore "＿" (U+FF3F) first
        // becomes '_' (0x5F) and is then dropped as well.
        if (c == ' ' || c == '\t' || c == 0x3000 || c == '_' || c == '-') continue;
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
        AppendUtf8(normal, c);
    }
    return normal;
}

HeaderMatch MatchHeader(const std::vector<std::string>& names) {
    HeaderMatch match;
    std::array<int, 5> found{};
    for (std::size_t column = 0; column < names.size(); ++column) {
        const std::string normal = NormalName(names[column]);
        if (normal.empty()) continue;
        for (const ColumnNames& box : kColumnNames) {
            const bool named = normal == NormalName(box.caption) || normal == NormalName(box.english) ||
                               (!box.halfWidth.empty() && normal == NormalName(box.halfWidth));
            if (!named) continue;
            const auto index = static_cast<std::size_t>(box.box);
            // Only the first column that names a box is kept in column; a later one only raises
            // the count, which makes the box repeated.
            if (found[index]++ == 0) match.column[index] = column;
        }
    }
    for (const ColumnNames& box : kColumnNames) {
        const int count = found[static_cast<std::size_t>(box.box)];
        // The boxes are walked in kColumnNames' order, so missing and repeated come out in that
        // order.
        if (count == 0) match.missing.push_back(box.box);
        if (count > 1) match.repeated.push_back(box.box);
    }
    return match;
}

std::string ColumnList(const std::vector<Box>& boxes) {
    std::string list;
    for (const Box box : boxes) {
        if (!list.empty()) list += texts::kNameSeparator;
        const ColumnNames& names = NamesOf(box);
        list += names.caption;
        list += "（";
        list += names.english;
        list += "）";
    }
    return list;
}

}  // namespace velmoric::batch
