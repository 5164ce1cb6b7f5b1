/*
 * Checks ListReader, which reads a delimited list from a TextSource in pieces. It looks for the
 * row of column names among the first rows, picks the separator and whether the list uses a
 * decimal comma, then gives one ListRow per data row with its boxes, its other cells and any
 * refusal. Reading stops at a NUL, at a row too long or where the source fails, and the reader
 * reports that row. ReadList drives the calls in the order the reader needs: Start, then the
 * header queries, then Next until it returns false, then Problem and StoppedAt. BothWays repeats
 * each check with the text whole and then a byte at a time, so piece boundaries cannot change a
 * result.
 */
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batch/batch_texts.h"
#include "batch/list_reader.h"
#include "batch/list_texts.h"
#include "tests/batch/batch_test_support.h"

namespace velmoric::batch {
namespace {

using namespace std::string_literals;

// Uses the window's captions with brackets of mixed width and a CRLF ending, so the header row is
// row 1 and the first data row is row 2.
const std::string kHeader = "出力ファイル名,直径 (小),直径（大),ピッチ,羽根長さ\r\n";

// A row as the reader gives it: the boxes in the list's usual order (name,
// small, large, pitch, length), the other columns, the refusal.
struct Row {
    // Counts records as the reader numbers them, blank rows included: a quoted cell spanning
    // several lines still makes one record.
    std::size_t row;
    std::array<std::string, 5> boxes;
    std::vector<std::string> extra = {};
    std::string refusal = {};
    // The defaulted equality lets EXPECT_EQ compare whole vectors of rows, and PrintTo makes gtest
    // show a failing row cell by cell.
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
    // Holds Start's result; when it is false the reader found no usable names and no rows follow.
    bool opened = false;
    std::string problem;
    ListStop stop;
    std::string skipped;
    // Holds the separator the reader chose: ',', '\t' or ';' in the cases below.
    char separator = 0;
    std::vector<std::string> extraNames;
    std::vector<Row> rows;
};

// Makes a fresh source and reader for each read, so nothing carries over between the two runs of
// BothWays.
Read ReadList(const std::string& text, std::size_t pieceSize, std::size_t mostRowBytes = CsvReader::kMostRowBytes) {
    fixtures::StringSource source(text, pieceSize);
    ListReader reader(mostRowBytes);
    Read read;
    read.opened = reader.Start(source, "list.csv");
    // Reads the skipped-title note, the separator and the names of the other columns right after
    // Start, before any row is asked for.
    read.skipped = reader.SkippedNote();
    read.separator = reader.Separator();
    read.extraNames = reader.ExtraNames();
    // Reuses one ListRow; Next fills it and returns false at the end of the list or where reading
    // stopped.
    for (ListRow row; reader.Next(row);) {
        const auto& b = row.boxes;
        // Picks each box by Box's numeric value and stores the boxes name first, the order the
        // expected rows are written in.
        const auto at = [&](Box box) { return b[static_cast<std::size_t>(box)]; };
        read.rows.push_back({row.row,
                             {at(Box::FileName), at(Box::SmallDiameter), at(Box::LargeDiameter), at(Box::Pitch),
                              at(Box::BladeLength)},
                             row.extra,
                             row.refusal});
    }
    // Takes Problem and StoppedAt only after the loop, because a stop partway through the rows is
    // known only once Next has returned false.
    read.problem = reader.Problem();
    read.stop = reader.StoppedAt();
    return read;
}

// Every list is read whole and a byte at a time.
template <typename Check>
void BothWays(const std::string& text, Check check, std::size_t mostRowBytes = CsvReader::kMostRowBytes) {
    // A piece of text.size() + 1 bytes gives the text in one piece and stays nonzero for an empty
    // text; a piece of 1 byte splits every multi-byte character and every CRLF.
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
    // Each skipped note names the title rows as a range ("1–3"). Blank rows above the names are
    // counted in the row numbers but are not reported as titles.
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
             // Nineteen title rows put the names in row 20 and the data in row 21: the last row
             // where the names are still looked for.
             std::string text;
             for (int row = 1; row < 20; ++row) text += "title\r\n";
             return text + kHeader + "a,1,2,3,4\r\n";
         }(),
         ',', "1–19行目: 列の名前の行ではないので読み飛ばしました", {}, {{21, {"a", "1", "2", "3", "4"}}}},
        {"title rows longer than a block of the list",
         [] {
             // Each of these title rows is 8000 bytes, about 152 KB in all before the names, yet
             // they are still skipped.
             std::string text;
             for (int row = 1; row <= 19; ++row) text += std::string(8000, 't') + "\r\n";
             return text + kHeader + "a,1,2,3,4\r\n";
         }(),
         ',', "1–19行目: 列の名前の行ではないので読み飛ばしました", {}, {{21, {"a", "1", "2", "3", "4"}}}},
        {"=\"0123\" is its text, short rows have empty cells, blank rows are skipped",
         kHeader + "=\"0123\",=\"100\",2\r\n\r\n,,,,\r\nb,1,2,3,4\r\n", ',', "", {},
         {{2, {"0123", "100", "2", "", ""}}, {5, {"b", "1", "2", "3", "4"}}}},
    };
    // The semicolon case shows the boxes placed by name: "A;3;1;2;4" under
    // name;pitch;small;large;length gives small 1, large 2, pitch 3 and length 4.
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
    // Holds the sentence that ends every refusal of a formula, text with a unit, or invisible
    // characters.
    const std::string other = "数値だけを書いてください（後ろに mm は付けられます）。";
    struct Case {
        const char* what;
        std::string row;
        std::string refusal;
    };
    // "a,100,300,200,3,000" refuses with six cells against the five names, instead of taking 3 as
    // the length.
    const Case cases[] = {
        {"a thousands separator, quoted as Excel saves it", "a,100,300,200,\"3,000\"",
         "羽根長さ「3,000」は数値として読めません。桁区切り（,）を使わない書式で保存してください（Excel ではセルの書式を"
         "「標準」に。小数の桁数を減らす書式は、値を丸めて書き出します）。"},
        {"the same unquoted: one cell too many", "a,100,300,200,3,000", texts::NotLiningUp(6, 5, 2, 2)},
        // A spreadsheet writes every row as wide as its header row.
        {"more cells than the names, though empty", "a, 100 ,300mm,　２００,,,", texts::NotLiningUp(7, 5, 2, 2)},
        {"a narrow column's exponent", "a,100,300,1.5E+3,3000",
         "ピッチ「1.5E+3」は数値として読めません。指数（E）を使わない書式で保存してください（列の幅が狭いと指数になります）。"},
        {"a formula", "a,=100,300,200,3000", "直径 (小)「=100」は数値として読めません。" + other},
        {"text with a unit", "a,100,300円,200,3000", "直径（大)「300円」は数値として読めません。" + other},
        {"a quote left open joins the next line to the name",
         "\"U1,100,300,200,3000\r\nU2\",100,300,200,3000",
         "出力ファイル名「U1,100,300,200,3000<U+000D><U+000A>U2」に改行があります。引用符（\"）が閉じていないと、次の行までが一つの欄になります。"},
        {"a line break in a dimension", "a,\"100\n\",300,200,3000",
         "直径 (小)「100<U+000A>」に改行があります。引用符（\"）が閉じていないと、次の行までが一つの欄になります。"},
        {"an escape sequence is shown, never sent", "a,\x1B[2J,300,200,3000",
         "直径 (小)「<U+001B>[2J」は数値として読めません。" + other},
        {"an invisible blank is shown by its code point", "a,100,300,200,\"3000\xC2\xA0\"",
         "羽根長さ「3000<U+00A0>」は数値として読めません。" + other},
        {"a quote left open to the end, over every line after it", "a,100,300,200,\"3000\r\nb,1,2,3,4\r\n",
         texts::UnclosedQuote(2, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts each row under test as row 2 after kHeader, with a normal row after it, so only the
        // front row's refusal is checked.
        BothWays(kHeader + c.row + "\r\nlast,1,2,3,4\r\n", [&](const Read& read) {
            ASSERT_TRUE(read.opened) << read.problem;
            ASSERT_FALSE(read.rows.empty());
            EXPECT_EQ(read.rows.front().row, 2u);
            EXPECT_EQ(read.rows.front().refusal, c.refusal);
        });
    }

    // Allowed: blanks and "mm" around a number; an empty dimension is the
    // window's to refuse.
    BothWays(kHeader + "a, 100 ,300mm,　２００,\r\n", [&](const Read& read) {
        ASSERT_EQ(read.rows.size(), 1u);
        EXPECT_EQ(read.rows[0], (Row{2, {"a", " 100 ", "300mm", "　２００", ""}}));
    });
}

TEST(ListReaderTest, StopsAtANulOrARowTooLong) {
    // The rows before are given; then nothing more is read. The row it
    // stopped at is said, for the results list.
    BothWays(kHeader + "a,1,2,3,4\r\nb,1,2\0,3,4\r\nc,1,2,3,4\r\n"s, [](const Read& read) {
        EXPECT_EQ(read.rows, (std::vector<Row>{{2, {"a", "1", "2", "3", "4"}}}));
        // Problem is the stop reason followed by the name given to Start, and StoppedAt gives the
        // row and its reason apart for the results list.
        EXPECT_EQ(read.problem, texts::NulInRow(3) + " list.csv");
        EXPECT_EQ(read.stop.row, 3u);
        EXPECT_EQ(read.stop.reason, texts::NulInRow(3));
    });
    const std::string longCell(200, 'x');
    // With a limit of 128 bytes, row 3 is too long: its quoted last cell carries the 200-byte cell
    // onto the next line, and only row 2 is given.
    BothWays(
        kHeader + "a,1,2,3,4\r\n\"b\",1,2,3,\"4\r\n" + longCell + "\"\r\nc,1,2,3,4\r\n",
        [](const Read& read) {
            EXPECT_EQ(read.rows, (std::vector<Row>{{2, {"a", "1", "2", "3", "4"}}}));
            EXPECT_EQ(read.problem, texts::RowTooLong(3) + " list.csv");
            EXPECT_EQ(read.stop.row, 3u);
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
    // Holds the message for no row within the first 20 having all five names; the cases add what
    // the closest row lacked or repeated.
    const std::string none = "リストの 20 行目までに、五つの列の名前がそろった行がありません。";
    const Case cases[] = {
        {"a title, then names without the pitch", "注文一覧\r\nname,直径(小),直径(大),羽根長さ\r\na,1,2,3\r\n",
         none + "いちばん近い 2行目には次の列がありません: ピッチ（pitch） list.csv"},
        {"the pitch twice", "name,直径(小),直径(大),pitch,羽根長さ,ピッチ\r\n",
         none + "いちばん近い 1行目では次の列が 2 回以上あります: ピッチ（pitch） list.csv"},
        {"the names in the 21st row",
         [] {
             // Twenty title rows push the names to row 21, past where they are looked for, and
             // nothing comes close enough to be named.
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
    // The names row is 55 bytes. One 42-byte title row plus the names is 97 bytes, within 2 × 64 =
    // 128, so they are found. Two title rows make 139 bytes, so the names are not found.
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

TEST(ListReaderTest, ShowsInvisibleCharactersByCodePointAndCutsLongCells) {
    // Control, C1, no-break, zero-width and byte-order-mark characters are shown as <U+XXXX>,
    // while ordinary and ideographic spaces stay.
    EXPECT_EQ(texts::CellShown("a\0b\tc\x7F"s), "a<U+0000>b<U+0009>c<U+007F>");
    // Splitting the literal stops the hex escape from taking in the following '1'.
    EXPECT_EQ(texts::CellShown("\xC2\x9B" "1m"), "<U+009B>1m");
    EXPECT_EQ(texts::CellShown("3000\xC2\xA0 \xE2\x80\x8B\xEF\xBB\xBF　"), "3000<U+00A0> <U+200B><U+FEFF>　");
    EXPECT_EQ(texts::CellShown(std::string(41, 'x')), std::string(40, 'x') + "…");
    EXPECT_EQ(texts::CellShown(std::string(40, 'x')), std::string(40, 'x'));
    // The cut counts characters, not bytes: 39 'x' and two three-byte characters make 41, so forty
    // are kept and "…" is added.
    EXPECT_EQ(texts::CellShown(std::string(39, 'x') + "羽根"), std::string(39, 'x') + "羽…");
}

// A list from a system whose decimal mark is the comma writes three
// thousand with #,##0 as 3.000: the list is looked at whole before its
// first row, and there a point in a dimension is refused.
TEST(ListReaderTest, ReadsNumbersAsTheListsSystemWroteThem) {
    const std::string semicolons = "出力ファイル名;直径 (小);直径（大);ピッチ;羽根長さ\r\n";
    const std::string tabs = "出力ファイル名\t直径 (小)\t直径（大)\tピッチ\t羽根長さ\r\n";
    const std::string semicolonWhy = std::string(texts::kSemicolonList);
    struct Case {
        const char* what;
        std::string text;
        bool decimalComma;
        std::vector<std::string> refusals;  // of each row, in order
    };
    // "3,000" alone, with three digits after the comma, may be a thousands separator, so it never
    // marks a list as decimal-comma. A cell such as "76,3" in a dimension does, and it decides the
    // rows above it too.
    const Case cases[] = {
        {"a comma list keeps its points", kHeader + "a,114.300,300,200,3000\r\nb,100,300.5,200,711.2\r\n", false,
         {"", ""}},
        {"a semicolon list: 3.000 is three thousand there",
         semicolons + "a;100;300;200;3.000\r\nb;100;300;200;3000\r\n", true,
         {texts::PointInDecimalCommaList("羽根長さ", "3.000", semicolonWhy), ""}},
        {"a decimal comma in a later row decides the rows before it",
         kHeader + "a,100,300,200,3.000\r\nb,\"76,3\",300,200,3000\r\n", true,
         {texts::PointInDecimalCommaList("羽根長さ", "3.000", texts::DecimalCommaCell(3, "直径 (小)", "76,3")),
          ""}},
        {"in a semicolon list a decimal comma is the number's, 3,000 stays refused",
         semicolons + "a;12,5;76,3 mm;114,30;3000\r\nb;100;300;200;3,000\r\n", true,
         {"", texts::NotANumber("羽根長さ", "3,000", true, false, true)}},
        {"tab text with a decimal comma and a point grouping thousands",
         tabs + "a\t114.3\t300\t200\t3000\r\nb\t100\t300\t200\t1.234,5\r\n", true,
         {texts::PointInDecimalCommaList("直径 (小)", "114.3", texts::DecimalCommaCell(3, "羽根長さ", "1.234,5")),
          texts::NotANumber("羽根長さ", "1.234,5", true, false, true)}},
        {"3,000 alone is no decimal comma: it may group thousands",
         kHeader + "a,114.3,300,200,3000\r\nb,100,300,200,\"3,000 mm\"\r\n", false,
         {"", texts::NotANumber("羽根長さ", "3,000 mm", true, false)}},
        {"a decimal comma in a column other than the dimensions decides nothing",
         "出力ファイル名,直径 (小),直径（大),ピッチ,羽根長さ,重さ\r\na,114.3,300,200,3000,\"1,5\"\r\n", false, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BothWays(c.text, [&](const Read& read) {
            ASSERT_TRUE(read.opened) << read.problem;
            std::vector<std::string> refusals;
            for (const Row& row : read.rows) refusals.push_back(row.refusal);
            EXPECT_EQ(refusals, c.refusals);
        });
        // Pieces of 7 bytes, with DecimalComma checked right after Start and before any Next, show
        // that the choice is made from the whole list up front.
        fixtures::StringSource source(c.text, 7);
        ListReader reader;
        ASSERT_TRUE(reader.Start(source, "list.csv"));
        EXPECT_EQ(reader.DecimalComma(), c.decimalComma);
    }
    // The command gets a decimal comma's number as the window's box holds it.
    BothWays(semicolons + "a;12,5;76,3 mm;114,30;3000\r\n", [&](const Read& read) {
        ASSERT_EQ(read.rows.size(), 1u);
        EXPECT_EQ(read.rows[0], (Row{2, {"a", "12.5", "76.3 mm", "114.30", "3000"}}));
    });
}

// Every line of the list is in a row given, a title said or a cell: a quote
// that swallows rows of the list, or closes badly, refuses its row and says
// which lines of the file it covers.
TEST(ListReaderTest, NoRowVanishesIntoAQuotedCell) {
    // The note column lets a quote that opens at the end of a row run on into the lines below it.
    const std::string header = "出力ファイル名,直径 (小),直径（大),ピッチ,羽根長さ,備考\r\n";
    struct Case {
        const char* what;
        std::string rows;
        std::vector<Row> expected;
    };
    const Case cases[] = {
        {"a note's quote opened, closed three rows below",
         "a,100,300,200,3000,\"注意\r\nb,100,300,200,3000,x\r\nc,100,300,200,3000,\"\r\nd,100,300,200,3000,y\r\n",
         {{2, {"a", "100", "300", "200", "3000"}, {"注意\r\nb,100,300,200,3000,x\r\nc,100,300,200,3000,"},
           texts::RowsInQuotedCell(2, 4)},
          {3, {"d", "100", "300", "200", "3000"}, {"y"}}}},
        {"rows swallowed by a quote in the name, its last line closing it",
         "\"a,100,300,200,3000,\r\nb,100,300,200,3000,\"\r\nc,1,2,3,4,\r\n",
         {{2, {"a,100,300,200,3000,\r\nb,100,300,200,3000,", "", "", "", ""}, {""}, texts::RowsInQuotedCell(2, 3)},
          {3, {"c", "1", "2", "3", "4"}, {""}}}},
        {"a note over lines with a few commas is a note",
         "a,100,300,200,3000,\"一行目, 二\r\n三行目, 四, 五\"\r\nb,1,2,3,4,\r\n",
         {{2, {"a", "100", "300", "200", "3000"}, {"一行目, 二\r\n三行目, 四, 五"}},
          {3, {"b", "1", "2", "3", "4"}, {""}}}},
        {"a closing quote with text after it", "a,100,300,200,3000,\"再\"発行\r\nb,1,2,3,4,\r\n",
         {{2, {"a", "100", "300", "200", "3000"}, {"再発行"}, texts::TextAfterQuote(2, 2)},
          {3, {"b", "1", "2", "3", "4"}, {""}}}},
        {"a quote within text is text, as Excel reads it", "a,100,300,200,3000,注文\"再\"\r\n",
         {{2, {"a", "100", "300", "200", "3000"}, {"注文\"再\""}}}},
    };
    // In the last two cases a closing quote with text after it joins that text and is refused,
    // while a quote inside unquoted text is kept as text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BothWays(header + c.rows, [&](const Read& read) {
            ASSERT_TRUE(read.opened) << read.problem;
            EXPECT_EQ(read.rows, c.expected);
            EXPECT_EQ(read.problem, "");
        });
    }
}

// A text that fails part way, as a list changed while it is read: the row
// being read when it failed is not given, however much of it came ("30" of
// "3000"), and the reading stops there.
TEST(ListReaderTest, StopsWhereItsTextFails) {
    // Acts as a source that hands the text out in pieces of at most 4 bytes. Once Restart has been
    // called at least twice, it ends the text at failAt_ and reports failure.
    class FailingAfter final : public TextSource {
    public:
        FailingAfter(std::string text, std::size_t failAt) : text_(std::move(text)), failAt_(failAt) {}
        // The reader reads the list once for its names and numbers, then
        // again for its rows: the second time, it fails.
        bool Next(std::string& piece) override {
            // On the earlier passes the whole text is given, and reaching its end is an ordinary
            // end, not a failure.
            const std::size_t end = restarts_ >= 2 ? failAt_ : text_.size();
            if (at_ >= end) {
                failed_ = restarts_ >= 2;
                return false;
            }
            piece = text_.substr(at_, std::min<std::size_t>(4, end - at_));
            at_ += piece.size();
            return true;
        }
        bool Restart() override {
            ++restarts_;
            at_ = 0;
            return true;
        }
        bool Failed() const override { return failed_; }
        std::string Why() const override { return std::string(texts::kListChanged); }

    private:
        std::string text_;
        std::size_t failAt_;
        std::size_t at_ = 0;
        int restarts_ = 0;
        bool failed_ = false;
    };
    const std::string text = kHeader + "a,1,2,3,4\r\nb,100,300,200,3000\r\nc,1,2,3,4\r\n";
    // Ends the text right after "b,100,300,200,30", so row 3 arrives cut off: "30" of "3000".
    FailingAfter source(text, text.find("00\r\nc"));
    ListReader reader;
    ASSERT_TRUE(reader.Start(source, "list.csv")) << reader.Problem();
    ListRow row;
    ASSERT_TRUE(reader.Next(row));
    EXPECT_EQ(row.boxes[static_cast<std::size_t>(Box::FileName)], "a");
    // Row 3 is not given even partly cut. StoppedAt names it, and Problem adds the list's name to
    // the same reason.
    EXPECT_FALSE(reader.Next(row));
    EXPECT_EQ(reader.StoppedAt().row, 3u);
    EXPECT_EQ(reader.StoppedAt().reason, texts::StoppedAtRow(3, texts::kListChanged));
    EXPECT_EQ(reader.Problem(), texts::StoppedAtRow(3, texts::kListChanged) + " list.csv");
}

}  // namespace
}  // namespace velmoric::batch
