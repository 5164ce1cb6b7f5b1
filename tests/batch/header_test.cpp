/*
 * Checks MatchHeader, which takes the cell texts of one row and, for each of the five boxes in
 * Box's order, gives the index of the cell that names it. It also lists the boxes no cell named
 * and the boxes more than one cell named. Complete() holds only when both lists are empty.
 * ColumnList turns boxes into the text that messages show.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batch/header.h"

namespace velmoric::batch {
namespace {

// The columns of the boxes in Box's order: small and large diameter, pitch,
// blade length, file name.
using Placed = std::array<std::size_t, 5>;

TEST(HeaderTest, FindsEachColumnByItsNameInAnyForm) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        Placed columns;
    };
    // Each expected array gives one index into names per box, in Box's order. In the last case
    // small is cell 3, large is 4, pitch is 6, blade length is 7 and the file name is 2, while
    // No., the note, the quantity and the empty cell are passed over.
    const Case cases[] = {
        {"the window's captions, in its order", {"直径 (小)", "直径（大)", "ピッチ", "羽根長さ", "出力ファイル名"}, {0, 1, 2, 3, 4}},
        {"brackets of either width, with and without spaces",
         {"出力ファイル名", "直径(小)", "直径（大）", "ピッチ", "羽根長さ"}, {1, 2, 3, 4, 0}},
        {"ideographic spaces and spaces inside brackets",
         {"　直径　（ 小 ）", "直径 ( 大 )", "羽根 長さ", "ピッチ ", "出力 ファイル名"}, {0, 1, 3, 2, 4}},
        {"half-width katakana", {"出力ﾌｧｲﾙ名", "ﾋﾟｯﾁ", "直径(小)", "直径(大)", "羽根長さ"}, {2, 3, 1, 4, 0}},
        {"English names in another order and case",
         {"PITCH", "Name", "blade_length", "Small_Diameter", "large_diameter"}, {3, 4, 0, 2, 1}},
        {"English names with spaces, hyphens and full-width letters",
         {"ｎａｍｅ", "small diameter", "Large-Diameter", "Ｐｉｔｃｈ", "blade length"}, {1, 2, 3, 4, 0}},
        {"other columns are ignored",
         {"No.", "備考", "name", "直径(小)", "直径(大)", "数量", "pitch", "羽根長さ", ""}, {3, 4, 6, 7, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HeaderMatch match = MatchHeader(c.names);
        EXPECT_TRUE(match.Complete());
        EXPECT_EQ(match.column, c.columns);
    }
}

TEST(HeaderTest, SaysWhichColumnsAreMissingOrRepeated) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<Box> missing;
        std::vector<Box> repeated;
    };
    // Missing boxes are expected in Box's order, so the second case lists small, large and file
    // name: its near names match none of them.
    const Case cases[] = {
        {"no pitch", {"name", "直径(小)", "直径(大)", "羽根長さ"}, {Box::Pitch}, {}},
        {"a name close to one is not it", {"名前", "直径", "直径(中)", "ピッチ", "羽根長さ"},
         {Box::SmallDiameter, Box::LargeDiameter, Box::FileName}, {}},
        {"a data row where the names should be", {"part", "100", "300", "200", "3000"},
         {Box::SmallDiameter, Box::LargeDiameter, Box::Pitch, Box::BladeLength, Box::FileName}, {}},
        {"the pitch twice", {"name", "直径(小)", "直径(大)", "pitch", "羽根長さ", "ピッチ"}, {}, {Box::Pitch}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HeaderMatch match = MatchHeader(c.names);
        EXPECT_FALSE(match.Complete());
        EXPECT_EQ(match.missing, c.missing);
        EXPECT_EQ(match.repeated, c.repeated);
    }
    // Each box is shown as its Japanese caption followed by its English name in full-width
    // brackets, and the boxes are joined by an ideographic comma.
    EXPECT_EQ(ColumnList({Box::Pitch, Box::FileName}), "ピッチ（pitch）、出力ファイル名（name）");
}

}  // namespace
}  // namespace velmoric::batch
