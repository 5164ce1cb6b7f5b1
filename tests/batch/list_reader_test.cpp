#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batch/batch_texts.h"
#include "batch/list_reader.h"
#include "batch/list_texts.h"
#include "batch_test_support.h"

namespace velmoric::batch {
namespace {

using namespace std::string_literals;

const std::string kHeader = "出力ファイル名,直径 (小),直径（大),ピッチ,羽根長さ\r\n";

// A row as the reader gives it: the boxes in the list's usual order (name,
// small, large, pitch, length), the other columns, the refusal.
struct Row {
    std::size_t row;
    std::array<std::string, 5> boxes;
    std::vector<std::string> extra = {};
    std::string refusal = {};
    bool operator==(const Row&) const = default;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << "{row " << row.row << ":";
    for (const std::string& box : row.boxes) *out << " [" << box << "]";
    for (const std::string& cell : row.extra) *out << " +[" << cell << "]";
    if (!row.refusal.empty()) *out << " refused: " << row.refusal;
    *out << "}";
}

struct Read {
    bool opened = false;
    std::string problem;
    std::string skipped;
    char separator = 0;
    std::vector<std::string> extraNames;
    std::vector<Row> rows;
};

Read ReadList(const std::string& text, std::size_t pieceSize, std::size_t mostRowBytes = CsvReader::kMostRowBytes) {
    fixtures::StringSource source(text, pieceSize);
    ListReader reader(mostRowBytes);
    Read read;
    read.opened = reader.Start(source, "list.csv");
    read.skipped = reader.SkippedNote();
    read.separator = reader.Separator();
    read.extraNames = reader.ExtraNames();
    for (ListRow row; reader.Next(row);) {
        const auto& b = row.boxes;
        const auto at = [&](Box box) { return b[static_cast<std::size_t>(box)]; };
        read.rows.push_back({row.row,
                             {at(Box::FileName), at(Box::SmallDiameter), at(Box::LargeDiameter), at(Box::Pitch),
                              at(Box::BladeLength)},
                             row.extra,
                             row.refusal});
    }
    read.problem = reader.Problem();
    return read;
}

// Every list is read whole and a byte at a time.
template <typename Check>
void BothWays(const std::string& text, Check check, std::size_t mostRowBytes = CsvReader::kMostRowBytes) {
    for (const std::size_t pieceSize : {text.size() + 1, std::size_t{1}}) {
        SCOPED_TRACE(pieceSize);
        check(ReadList(text, pieceSize, mostRowBytes));
    }
}

TEST(ListReaderTest, FindsTheColumnNamesAndTheSeparator) {
    struct Case {
        const char* what;
        std::string text;
        char separator;
        std::string skipped;
        std::vector<std::string> extraNames;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {"names in the first row", kHeader + "a,1,2,3,4\r\n", ',', "", {}, {{2, {"a", "1", "2", "3", "4"}}}},
        {"an order list's title rows above the names, and a quantity column",
         "注文番号,A-1234\r\n客先,山田製作所,日付,2026/12/01\r\n\r\n"
         "No.,出力ファイル名,直径 (小),直径（大),ピッチ,羽根長さ,数量\r\n1,a,1,2,3,4,10\r\n",
         ',', "1–3行目: 列の名前の行ではないので読み飛ばしました", {"No.", "数量"},
         {{5, {"a", "1", "2", "3", "4"}, {"1", "10"}}}},
        {"blank rows above the names are no title", "\r\n,,,\r\n" + kHeader + "a,1,2,3,4\r\n", ',', "", {},
         {{4, {"a", "1", "2", "3", "4"}}}},
        {"tabs, as Excel's Unicode text, with commas in the cells",
         "name\tsmall_diameter\tlarge_diameter\tpitch\tblade_length\t備考\r\nA,1\t1\t2\t3\t4\tx, y\r\n", '\t', "",
         {"備考"}, {{2, {"A,1", "1", "2", "3", "4"}, {"x, y"}}}},
        {"semicolons, as lists of decimal-comma systems",
         "name;pitch;small_diameter;large_diameter;blade_length\r\nA;3;1;2;4\r\n", ';', "", {},
         {{2, {"A", "1", "2", "3", "4"}}}},
        {"a title with commas does not decide the separator",
         "a,b,c\r\nname;pitch;small_diameter;large_diameter;blade_length\r\nA;3;1;2;4\r\n", ';',
         "1行目: 列の名前の行ではないので読み飛ばしました", {}, {{3, {"A", "1", "2", "3", "4"}}}},
        {"the names in the 20th row",
         [] {
             std::string text;
             for (int row = 1; row < 20; ++row) text += "title\r\n";
             return text + kHeader + "a,1,2,3,4\r\n";
         }(),
         ',', "1–19行目: 列の名前の行ではないので読み飛ばしました", {}, {{21, {"a", "1", "2", "3", "4"}}}},
        {"title rows longer than a block of the list",
         [] {
             std::string text;
             for (int row = 1; row <= 19; ++row) text += std::string(8000, 't') + "\r\n";
             return text + kHeader + "a,1,2,3,4\r\n";
         }(),
         ',', "1–19行目: 列の名前の行ではないので読み飛ばしました", {}, {{21, {"a", "1", "2", "3", "4"}}}},
        {"=\"0123\" is its text, short rows have empty cells, blank rows are skipped",
         kHeader + "=\"0123\",=\"100\",2\r\n\r\n,,,,\r\nb,1,2,3,4,,\r\n", ',', "", {},
         {{2, {"0123", "100", "2", "", ""}}, {5, {"b", "1", "2", "3", "4"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BothWays(c.text, [&](const Read& read) {
            EXPECT_TRUE(read.opened) << read.problem;
            EXPECT_EQ(read.problem, "");
            EXPECT_EQ(read.separator, c.separator);
            EXPECT_EQ(read.skipped, c.skipped);
            EXPECT_EQ(read.extraNames, c.extraNames);
            EXPECT_EQ(read.rows, c.rows);
        });
    }
}

TEST(ListReaderTest, RefusesARowRatherThanGuess) {
    const std::string other = "数値だけを書いてください（後ろに mm は付けられます）。";
    struct Case {
        const char* what;
        std::string row;
        std::string refusal;
    };
    const Case cases[] = {
        {"a thousands separator, quoted as Excel saves it", "a,100,300,200,\"3,000\"",
         "羽根長さ「3,000」は数値として読めません。桁区切り（,）を使わない書式で保存してください。"},
        {"the same unquoted: one cell too many", "a,100,300,200,3,000",
         "列の名前より欄が多く、列と並びません（6 列目「000」）。数値や名前の中に区切り（,）がないか確かめてください。"},
        {"a narrow column's exponent", "a,100,300,1.5E+3,3000",
         "ピッチ「1.5E+3」は数値として読めません。指数（E）を使わない書式で保存してください（列の幅が狭いと指数になります）。"},
        {"a formula", "a,=100,300,200,3000", "直径 (小)「=100」は数値として読めません。" + other},
        {"text with a unit", "a,100,300円,200,3000", "直径（大)「300円」は数値として読めません。" + other},
        {"a quote left open joins the next line to the name",
         "\"U1,100,300,200,3000\r\nU2\",100,300,200,3000",
         "出力ファイル名「U1,100,300,200,3000␍␊U2」に改行があります。引用符（\"）が閉じていないと、次の行までが一つの欄になります。"},
        {"a line break in a dimension", "a,\"100\n\",300,200,3000",
         "直径 (小)「100␊」に改行があります。引用符（\"）が閉じていないと、次の行までが一つの欄になります。"},
        {"an escape sequence is shown, never sent", "a,\x1B[2J,300,200,3000",
         "直径 (小)「␛[2J」は数値として読めません。" + other},
        {"a quote left open to the end", "a,100,300,200,\"3000\r\nb,1,2,3,4\r\n", std::string(texts::kUnclosedQuote)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BothWays(kHeader + c.row + "\r\nlast,1,2,3,4\r\n", [&](const Read& read) {
            ASSERT_TRUE(read.opened) << read.problem;
            ASSERT_FALSE(read.rows.empty());
            EXPECT_EQ(read.rows.front().row, 2u);
            EXPECT_EQ(read.rows.front().refusal, c.refusal);
        });
    }

    // A list separated by semicolons comes from a system with decimal commas.
    BothWays("name;pitch;small_diameter;large_diameter;blade_length\r\nA;3;1,5;2;4\r\n", [&](const Read& read) {
        ASSERT_EQ(read.rows.size(), 1u);
        EXPECT_EQ(read.rows[0].refusal,
                  "small_diameter「1,5」は数値として読めません。小数点にはピリオド（.）を使い、桁区切りを使わない書式で保存してください。");
    });

    // Allowed: empty cells beyond the names, blanks and "mm" around a number;
    // an empty dimension is the window's to refuse.
    BothWays(kHeader + "a, 100 ,300mm,　２００,,,\r\n", [&](const Read& read) {
        ASSERT_EQ(read.rows.size(), 1u);
        EXPECT_EQ(read.rows[0], (Row{2, {"a", " 100 ", "300mm", "　２００", ""}}));
    });
}

TEST(ListReaderTest, StopsAtANulOrARowTooLong) {
    // The rows before are given; then nothing more is read.
    BothWays(kHeader + "a,1,2,3,4\r\nb,1,2\0,3,4\r\nc,1,2,3,4\r\n"s, [](const Read& read) {
        EXPECT_EQ(read.rows, (std::vector<Row>{{2, {"a", "1", "2", "3", "4"}}}));
        EXPECT_EQ(read.problem, texts::NulInRow(3) + " list.csv");
    });
    const std::string longCell(200, 'x');
    BothWays(
        kHeader + "a,1,2,3,4\r\n\"b\",1,2,3,\"4\r\n" + longCell + "\"\r\nc,1,2,3,4\r\n",
        [](const Read& read) {
            EXPECT_EQ(read.rows, (std::vector<Row>{{2, {"a", "1", "2", "3", "4"}}}));
            EXPECT_EQ(read.problem, texts::RowTooLong(3) + " list.csv");
        },
        128);
    // In the rows where the names are looked for.
    BothWays("title\0\r\n"s + kHeader, [](const Read& read) {
        EXPECT_FALSE(read.opened);
        EXPECT_EQ(read.problem, texts::NulInRow(1) + " list.csv");
    });
}

TEST(ListReaderTest, SaysWhichRowCameClosestToTheNames) {
    struct Case {
        const char* what;
        std::string text;
        std::string problem;
    };
    const std::string none = "リストの 20 行目までに、五つの列の名前がそろった行がありません。";
    const Case cases[] = {
        {"a title, then names without the pitch", "注文一覧\r\nname,直径(小),直径(大),羽根長さ\r\na,1,2,3\r\n",
         none + "いちばん近い 2行目には次の列がありません: ピッチ（pitch） list.csv"},
        {"the pitch twice", "name,直径(小),直径(大),pitch,羽根長さ,ピッチ\r\n",
         none + "いちばん近い 1行目では次の列が 2 回以上あります: ピッチ（pitch） list.csv"},
        {"the names in the 21st row",
         [] {
             std::string text;
             for (int row = 1; row <= 20; ++row) text += "title\r\n";
             return text + kHeader;
         }(),
         none + " list.csv"},
        {"nothing but blank rows", "\r\n,,\r\n", std::string(texts::kNoHeader) + " list.csv"},
        {"nothing", "", std::string(texts::kNoHeader) + " list.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BothWays(c.text, [&](const Read& read) {
            EXPECT_FALSE(read.opened);
            EXPECT_EQ(read.problem, c.problem);
            EXPECT_TRUE(read.rows.empty());
        });
    }

    // The names are looked for within twice the longest row (here 64
    // bytes), however the text comes.
    const std::string names = "name,small_diameter,large_diameter,pitch,blade_length\r\n";
    BothWays(
        std::string(40, 't') + "\r\n" + names, [](const Read& read) { EXPECT_TRUE(read.opened) << read.problem; }, 64);
    BothWays(
        std::string(40, 't') + "\r\n" + std::string(40, 't') + "\r\n" + names,
        [&](const Read& read) {
            EXPECT_FALSE(read.opened);
            EXPECT_EQ(read.problem, none + " list.csv");
        },
        64);
}

TEST(ListReaderTest, ShowsControlCharactersAndCutsLongCells) {
    EXPECT_EQ(texts::Visible("a\0b\tc\x7F"s), "a␀b␉c␡");
    EXPECT_EQ(texts::Visible("\xC2\x9B" "1m"), "\xEF\xBF\xBD" "1m");
    EXPECT_EQ(texts::Visible(std::string(41, 'x')), std::string(40, 'x') + "…");
    EXPECT_EQ(texts::Visible(std::string(40, 'x')), std::string(40, 'x'));
}

}  // namespace
}  // namespace velmoric::batch
