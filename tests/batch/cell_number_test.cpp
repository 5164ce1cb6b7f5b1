/*
 * Tests how ReadCellNumber sorts a cell's text into a number, a text that is not a number, or
 * blanks alone. An accepted cell is checked twice: its ASCII form against the expected one, and
 * the reference reading of that form against ReadLeadingNumber on the raw cell. A refused cell
 * also checks the thousands and exponent flags, which these cases expect only for group separators
 * and E forms.
 */
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "batch/cell_number.h"
#include "core/number.h"
#include "tests/reference/reference_number.h"

namespace velmoric::batch {
namespace {

using Kind = CellNumber::Kind;

// Every cell taken is one the window reads whole: the window's rule gives
// the very number that the cell's digits are.
TEST(CellNumberTest, TakesWhatTheWindowReadsWhole) {
    struct Case {
        const char* cell;
        // The digits ReadCellNumber is expected to keep, full-width forms folded to ASCII and a
        // plus dropped; nullptr skips this one check and nothing else.
        const char* ascii;
    };
    const Case cases[] = {
        {"3000", "3000"},
        {"-12.5", "-12.5"},
        {"+7", "7"},
        {"0", "0"},
        {"1.", "1."},
        {".5", ".5"},
        {"-.25", "-.25"},
        {"  100  ", "100"},
        {"\t100", "100"},
        {"　１００．５　", "100.5"},     // full-width digits and point, ideographic spaces
        {"－３０", "-30"},             // the full-width minus
        {"\xE2\x88\x92" "30", "-30"},  // the minus sign U+2212
        {"＋２", "2"},
        {"3000mm", "3000"},
        {"3000 mm", "3000"},
        {"3000MM ", "3000"},
        {"3000 Mm", "3000"},
        {"３０００ｍｍ", "3000"},
        {"3000　ＭＭ　", "3000"},
        {"00120", "00120"},
        {"1" "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000",
         nullptr},  // beyond a double: the window's range message follows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        const CellNumber number = ReadCellNumber(c.cell);
        ASSERT_EQ(number.kind, Kind::Number);
        // Only the case of several hundred digits has no ASCII form given; its kind and its
        // reading are still checked.
        if (c.ascii != nullptr) {
            EXPECT_EQ(number.ascii, c.ascii);
        }
        // Reads the normalised ASCII the reference way and the raw cell the window's way, so that
        // "３０００ｍｍ" must come to 3000 both ways.
        EXPECT_EQ(fixtures::ReferenceNumber(number.ascii), ReadLeadingNumber(c.cell));
    }
}

TEST(CellNumberTest, RefusesEveryOtherText) {
    struct Case {
        const char* cell;
        // Expected true only where digits are grouped, by a comma, a full-width comma or a plain
        // space.
        bool thousands = false;
        // Expected true only for an E form, in half or in full width.
        bool exponent = false;
    };
    const Case cases[] = {
        {"3,000", true},
        {"1,200.5", true},
        {"３，０００", true},
        {"3 000", true},
        {"1.5E+3", false, true},
        {"1e3", false, true},
        {"２Ｅ５", false, true},
        {"12.5.1"},
        {"3000円"},
        {"約300"},
        {"#VALUE!"},
        {"=3000"},
        {"'3000"},
        {"(3000)"},
        {"- 5"},
        {"5-"},
        {"+"},
        {"."},
        {"abc"},
        {"3000m"},
        {"3000mmm"},
        {"3000 mm 3"},
        {"3000cm"},
        {"\xC2\xA0" "3000"},  // a no-break space is not the window's blank
        {"30\n00"},
        {"3000\r\n"},
        {"1\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        const CellNumber number = ReadCellNumber(c.cell);
        EXPECT_EQ(number.kind, Kind::NotNumber);
        EXPECT_EQ(number.thousands, c.thousands);
        EXPECT_EQ(number.exponent, c.exponent);
    }
}

TEST(CellNumberTest, BlanksAloneAreAnEmptyBox) {
    // The last cell is an ideographic space followed by an ASCII space.
    for (const char* cell : {"", " ", "\t", "　 "}) {
        SCOPED_TRACE(cell);
        EXPECT_EQ(ReadCellNumber(cell).kind, Kind::Empty);
    }
}

}  // namespace
}  // namespace velmoric::batch
