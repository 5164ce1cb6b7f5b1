#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batch/csv_reader.h"
#include "batch_test_support.h"

namespace velmoric::batch {
namespace {

struct Row {
    std::size_t row;
    std::vector<std::string> fields;
    bool unclosedQuote = false;

    bool operator==(const Row&) const = default;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << "{row " << row.row << ":";
    for (const std::string& field : row.fields) *out << " [" << field << "]";
    if (row.unclosedQuote) *out << " unclosed";
    *out << "}";
}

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
        for (const std::size_t pieceSize : {c.text.size() + 1, std::size_t{1}, std::size_t{2}}) {
            SCOPED_TRACE(pieceSize);
            EXPECT_EQ(ReadAll(c.text, pieceSize), c.rows);
        }
    }
}

TEST(CsvReaderTest, ARowIsBlankWhenEveryFieldIsEmpty) {
    EXPECT_TRUE((CsvRecord{1, {""}}.Blank()));
    EXPECT_TRUE((CsvRecord{1, {"", "", "", ""}}.Blank()));
    EXPECT_FALSE((CsvRecord{1, {"", " "}}.Blank()));
    EXPECT_FALSE((CsvRecord{1, {"", "0"}}.Blank()));
}

}  // namespace
}  // namespace velmoric::batch
