// The results list's fields, as a spreadsheet reads them back.
#include <string>

#include <gtest/gtest.h>

#include "batch/results_list.h"

namespace velmoric::batch {
namespace {

TEST(CsvFieldTest, ExcelReadsBackTheTextAndRunsNoFormula) {
    const struct {
        std::string text, field;
    } cases[] = {
        {"part", "part"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {" blank", "\" blank\""},
        {"=1+2", "'=1+2"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"=A1,B1", "\"'=A1,B1\""},
        {"\tx", "\"'\tx\""},
        {"-x", "'-x"},
        // Full-width = + - @, which Japanese Excel takes as formulas too.
        {"＝1+2", "'＝1+2"},
        {"＠SUM(A1)", "'＠SUM(A1)"},
        {"＋A", "'＋A"},
        {"－B", "'－B"},
        // Numbers that read back as written stay numbers.
        {"-12.5", "-12.5"},
        {"4", "4"},
        {"0.25", "0.25"},
        {"12345678901", "12345678901"},
        // Texts that a spreadsheet would retype reach it as ="…": numbers in
        // another form, dates, times, fractions, truth values.
        {"0123", "\"=\"\"0123\"\"\""},
        {"1-2", "\"=\"\"1-2\"\"\""},
        {"3/4", "\"=\"\"3/4\"\"\""},
        {"1E3", "\"=\"\"1E3\"\"\""},
        {"12:30", "\"=\"\"12:30\"\"\""},
        {"12345678901234567890", "\"=\"\"12345678901234567890\"\"\""},
        {"1.50", "\"=\"\"1.50\"\"\""},
        {"+3", "\"=\"\"+3\"\"\""},
        {"-2+3", "\"=\"\"-2+3\"\"\""},
        {"+81 3", "\"=\"\"+81 3\"\"\""},
        {"(5)", "\"=\"\"(5)\"\"\""},
        {"50%", "\"=\"\"50%\"\"\""},
        {"１２３", "\"=\"\"１２３\"\"\""},
        {"Jan-2", "\"=\"\"Jan-2\"\"\""},
        {"H30.1.1", "\"=\"\"H30.1.1\"\"\""},
        {"令和1年5月1日", "\"=\"\"令和1年5月1日\"\"\""},
        {"＋３", "\"=\"\"＋３\"\"\""},
        {"$5", "\"=\"\"$5\"\"\""},
        {".5", "\"=\"\".5\"\"\""},
        {"#N/A", "\"=\"\"#N/A\"\"\""},
        {"true", "\"=\"\"true\"\"\""},
        {"3/4\"", "\"=\"\"3/4\"\"\"\"\"\"\""},
        // Texts that stay texts.
        {"SS400", "SS400"},
        {".hidden", ".hidden"},
        {"(note)", "(note)"},
        {"#3 flight", "#3 flight"},
        {"A-1", "A-1"},
        {"No.5", "No.5"},
        {"直径（大)", "直径（大)"},
        {"Trueno", "Trueno"},
        // A formula's string holds 255 characters at most: a longer text,
        // which no spreadsheet takes for a number, goes as it is.
        {"1" + std::string(254, 'x'), "\"=\"\"1" + std::string(254, 'x') + "\"\"\""},
        {"1" + std::string(255, 'x'), "1" + std::string(255, 'x')},
        {std::string("a\0b", 3), "a<U+0000>b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CsvField(c.text), c.field);
    }
}

}  // namespace
}  // namespace velmoric::batch
