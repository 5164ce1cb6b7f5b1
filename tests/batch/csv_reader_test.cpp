/*
 * Tests CsvReader by feeding it lists through StringSource in pieces of several sizes and
 * comparing the rows it gives. The cases cover line ends, quoting, fields kept as they are, other
 * separators, the stop at a NUL or at a row past the length limit, and when a record counts as
 * blank. Each row's number, its fields and whether a quote was left open are what is compared.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batch/csv_reader.h"
#include "tests/batch/batch_test_support.h"

namespace velmoric::batch {
namespace {

using namespace std::string_literals;

// Holds only the parts of a CsvRecord the tests compare; the defaulted equality compares row,
// fields and unclosedQuote.
struct Row {
    std::size_t row;
    std::vector<std::string> fields;
    bool unclosedQuote = false;

    bool operator==(const Row&) const = default;
};

// Lets gtest print a failing Row as its number and bracketed fields, found in the same namespace
// as Row.
void PrintTo(const Row& row, std::ostream* out) {
    *out << "{row " << row.row << ":";
    for (const std::string& field : row.fields) *out << " [" << field << "]";
    if (row.unclosedQuote) *out << " unclosed";
    *out << "}";
}

// Calls Next until it returns false, passing the same record each time; each push copies the
// fields before the next call.
std::vector<Row> ReadAll(const std::string& text, std::size_t pieceSize) {
    fixtures::StringSource source(text, pieceSize);
    CsvReader reader(source);
    std::vector<Row> rows;
    CsvRecord record;
    while (reader.Next(record)) rows.push_back({record.row, record.fields, record.unclosedQuote});
    return rows;
}

// Each list is read whole and in pieces of one and of two bytes, so that a
// quote, a CR LF or a character split between pieces is read alike.
TEST(CsvReaderTest, ReadsListsAsExcelWritesThem) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<Row> rows;
    };
    // Rows are numbered from 1, empty and blank lines included, and a row whose quoted fields hold
    // line breaks is one row.
    const Case cases[] = {
        {"LF line ends", "a,b\nc,d\n", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        {"CR LF, the last line without one", "a,b\r\nc,d", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        {"a CR alone ends a row", "a\rb\r", {{1, {"a"}}, {2, {"b"}}}},
        {"empty fields, and a comma at the end", "a,,\n,b\n", {{1, {"a", "", ""}}, {2, {"", "b"}}}},
        {"blanks in a field are kept", " a , b \n", {{1, {" a ", " b "}}}},
        {"quoted commas, doubled quotes and line breaks",
         "\"x,y\",\"say \"\"hi\"\"\",\"one\r\ntwo\",\"3\nfour\"\r\nnext\r\n",
         {{1, {"x,y", "say \"hi\"", "one\r\ntwo", "3\nfour"}}, {2, {"next"}}}},
        {"empty quoted fields", "\"\",\"\"\"\"\n", {{1, {"", "\""}}}},
        {"blank lines and empty rows count as rows", "h\n\n,,\r\n\r\nr\n",
         {{1, {"h"}}, {2, {""}}, {3, {"", "", ""}}, {4, {""}}, {5, {"r"}}}},
        {"a row with line breaks in quotes is one row", "h\n\"a\nb\nc\",1\nr\n",
         {{1, {"h"}}, {2, {"a\nb\nc", "1"}}, {3, {"r"}}}},
        {"text after a closing quote stays in the field", "\"ab\"c,d\n", {{1, {"abc", "d"}}}},
        {"a quote inside an unquoted field is a character", "a\"b,c\n", {{1, {"a\"b", "c"}}}},
        {"a quote left open takes the rest of the list", "a\n\"open,x\nmore\n",
         {{1, {"a"}}, {2, {"open,x\nmore\n"}, true}}},
        {"Japanese text", "羽根,\"直径（小）\"\n", {{1, {"羽根", "直径（小）"}}}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A piece one byte longer than the text gives it in one piece; pieces of one and two bytes
        // split every quote, CR LF and multibyte character.
        for (const std::size_t pieceSize : {c.text.size() + 1, std::size_t{1}, std::size_t{2}}) {
            SCOPED_TRACE(pieceSize);
            EXPECT_EQ(ReadAll(c.text, pieceSize), c.rows);
        }
    }
}

TEST(CsvReaderTest, ReadsTabsAndSemicolonsWhenTold) {
    // A piece of 100 bytes is longer than either list here, so the list comes whole.
    for (const std::size_t pieceSize : {std::size_t{100}, std::size_t{1}}) {
        SCOPED_TRACE(pieceSize);
        // With a tab as separator a comma is a plain character, while quotes still group; the
        // trailing tab gives the second row an empty field.
        fixtures::StringSource tabs("a\tb,c\t\"d\te\"\r\n;\t\n", pieceSize);
        CsvReader tabReader(tabs, '\t');
        CsvRecord record;
        ASSERT_TRUE(tabReader.Next(record));
        EXPECT_EQ(record.fields, (std::vector<std::string>{"a", "b,c", "d\te"}));
        ASSERT_TRUE(tabReader.Next(record));
        EXPECT_EQ(record.fields, (std::vector<std::string>{";", ""}));
        EXPECT_FALSE(tabReader.Next(record));

        // The semicolon separator leaves "1,5" one field, comma and all.
        fixtures::StringSource semicolons("a;\"b;c\";1,5\n", pieceSize);
        CsvReader semicolonReader(semicolons, ';');
        ASSERT_TRUE(semicolonReader.Next(record));
        EXPECT_EQ(record.fields, (std::vector<std::string>{"a", "b;c", "1,5"}));
    }
}

// The reading stops at a NUL, or at a row past the limit, quoted or not:
// nothing after it is read, and a row after it is never given.
TEST(CsvReaderTest, StopsAtANulOrARowPastTheLimit) {
    struct Case {
        const char* what;
        std::string text;
        CsvReader::Stop stop;
        std::size_t rows;  // given before the stop
        // Zero where the reading did not stop.
        std::size_t row;   // where it stopped
    };
    const Case cases[] = {
        {"a NUL in a field", "a\r\nb\0c,d\r\ne\r\n"s, CsvReader::Stop::Nul, 1, 2},
        {"a NUL in a quoted field", "a\r\n\"b\0\"\r\n"s, CsvReader::Stop::Nul, 1, 2},
        {"a NUL at the start of a row", "a\r\n\0\r\n"s, CsvReader::Stop::Nul, 1, 2},
        {"a row of 17 bytes", "0123456789,12345\r\nb\r\n", CsvReader::Stop::TooLong, 0, 1},
        {"a quote left open runs past the limit", "a\r\n\"b\r\n" + std::string(20, 'x'), CsvReader::Stop::TooLong, 1, 2},
        {"a row of 16 bytes and its line end", "0123456789,1234\r\nb\r\n", CsvReader::Stop::None, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::size_t pieceSize : {c.text.size() + 1, std::size_t{1}}) {
            SCOPED_TRACE(pieceSize);
            fixtures::StringSource source(c.text, pieceSize);
            // The third argument is the row limit; the last two cases differ by one byte and fall
            // on either side of it.
            CsvReader reader(source, ',', 17);
            CsvRecord record;
            std::size_t rows = 0;
            while (reader.Next(record)) ++rows;
            EXPECT_EQ(rows, c.rows);
            EXPECT_EQ(reader.Stopped(), c.stop);
            EXPECT_EQ(reader.StoppedRow(), c.row);
            // Once stopped, the reader gives no more rows.
            EXPECT_FALSE(reader.Next(record));
        }
    }
}

TEST(CsvReaderTest, ARowIsBlankWhenEveryFieldIsEmpty) {
    // Blank holds only when every field is empty; a space or a zero makes the record not blank.
    EXPECT_TRUE((CsvRecord{1, {""}}.Blank()));
    EXPECT_TRUE((CsvRecord{1, {"", "", "", ""}}.Blank()));
    EXPECT_FALSE((CsvRecord{1, {"", " "}}.Blank()));
    EXPECT_FALSE((CsvRecord{1, {"", "0"}}.Blank()));
}

}  // namespace
}  // namespace velmoric::batch
