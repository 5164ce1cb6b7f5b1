#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/convert.h"
#include "core/dxf_writer.h"
#include "core/number.h"

namespace velmoric {
namespace {

TEST(ReadLeadingNumber, ReadsTheNumberAtTheStart) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"12", 12},
        {"12mm", 12},
        {"   12", 12},
        {"1,5", 1},            // a comma ends the number, whatever the locale
        {"1.5", 1.5},
        {"-5", -5},
        {"+5", 5},
        {"5.", 5},
        {".5", 0.5},
        {"-.5", -0.5},
        {"1.2.3", 1.2},        // a second point ends the number
        {"1 2", 1},            // so does a blank inside it
        {"1e5", 1},            // no exponent form
        {"0x1A", 0},           // no radix prefix
        {"007", 7},
        {"\t 3", 3},
        {"118.5447061057284", 118.5447061057284},
        {"0.1", 0.1},
        // Full-width digits, signs and point, as a Japanese input method types them.
        {"１２３", 123},
        {"－１２．５", -12.5},
        {"＋７", 7},
        {"\u22123", -3},       // MINUS SIGN
        {"\u3000\u300042", 42}, // ideographic spaces before the number
        {"1２3", 123},
        {"12\u3000", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> value = ReadLeadingNumber(c.text);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, c.value);
    }
}

TEST(ReadLeadingNumber, TextsThatDoNotStartWithANumberReadAsZero) {
    const char* cases[] = {"", "0", "0.0", "-0", ".0", "abc", "mm12", ".", "-", "+.", "- 5", "\u3000",
                           "e5", ",5", "\xff\xfe", "\xe3\x80",
                           "\xc0\xa0" "5"};  // an overlong blank is no blank
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const std::optional<double> value = ReadLeadingNumber(text);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, 0.0);
    }
}

TEST(ReadLeadingNumber, NumbersBeyondTheDoubleRangeAreRefused) {
    const std::string huge(400, '9');
    const std::string tiny = "0." + std::string(400, '0') + "1";
    for (const std::string& text : {huge, "-" + huge, tiny, huge + ".5"}) {
        SCOPED_TRACE(text.substr(0, 20));
        EXPECT_FALSE(ReadLeadingNumber(text).has_value());
    }
    // Long texts within the range are read exactly.
    EXPECT_EQ(ReadLeadingNumber("1" + std::string(300, '0')).value(), 1e300);
    EXPECT_EQ(ReadLeadingNumber("0." + std::string(300, '0')).value(), 0.0);
}

TEST(FormatNumber, SignPositionDigitsAndTrailingBlank) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {300, " 300 "},
        {-300, "-300 "},
        {0, " 0 "},
        {-0.0, " 0 "},
        {2.5, " 2.5 "},
        {3.0, " 3 "},
        {16, " 16 "},
        {-14, "-14 "},
        {159.2723530528642, " 159.272353052864 "},
        {118.5447061057284, " 118.544706105728 "},
        {197.99999999999997, " 198 "},
        {0.5, " 0.5 "},
        {-0.25, "-0.25 "},
        {0.0001, " 0.0001 "},
        {123456789012345, " 123456789012345 "},
        {1e15, " 1E+15 "},
        {-1234567890123456, "-1.23456789012346E+15 "},
        {1.5e-5, " 1.5E-05 "},
        {1.7976931348623157e308, " 1.79769313486232E+308 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatNumber(c.value), c.text);
    }
}

// When the tests run a second time under a comma-decimal locale, make sure
// that locale really is in force; otherwise that run would prove nothing.
TEST(Locale, CommaLocaleIsInForceWhenAskedFor) {
    if (std::getenv("VELMORIC_EXPECT_DECIMAL_COMMA") == nullptr) GTEST_SKIP() << "ordinary run";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    EXPECT_STREQ(text, "1,5");
}

}  // namespace
}  // namespace velmoric
