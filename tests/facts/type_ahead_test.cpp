// Type-ahead in the folder lists: which names a typed prefix finds, and when
// a pause starts a new prefix.
#include "ui/facts/type_ahead.h"

#include <gtest/gtest.h>

namespace velmoric::facts {
namespace {

TEST(StartsWithTypedTest, LetterCaseAndWidthAside) {
    struct Case {
        const char* name;
        const char* typed;
        bool found;
    };
    const Case cases[] = {
        {"Job-0123", "job", true},
        {"Job-0123", "JOB-01", true},
        {"Job-0123", "ｊｏｂ－０１", true},  // full-width letters, digits and hyphen
        {"ｊｏｂ－０１２３", "Job-01", true},  // and the other way round
        {"2024 秋", "2024　秋", true},        // the ideographic space
        {"ジョブ", "ｼﾞｮﾌﾞ", true},            // half-width kana, voiced marks joined
        {"パイプ", "ﾊﾟｲﾌﾟ", true},            // semi-voiced
        {"ヴァルブ", "ｳﾞｧﾙﾌﾞ", true},         // ウ takes the voiced mark too
        {"ハイプ", "ﾊﾟ", false},              // a mark is part of the kana
        {"ジョブ", "ｼ", false},
        {"ツール", "ﾂｰ", true},
        {"ヅール", "ﾂﾞ", true},
        {"ッ", "ｯﾞ", false},                  // ッ takes no mark
        {"じょぶ", "ｼﾞｮ", false},             // hiragana is not katakana
        {"Job-0123", "ob", false},            // a prefix, not a part
        {"Job", "Jobs", false},
        {"Job", "", false},
        {"", "J", false},
        {"Ärger", "ä", false},                // only ASCII letters change case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.typed);
        EXPECT_EQ(StartsWithTyped(c.name, c.typed), c.found);
    }
}

TEST(TypeAheadTest, TextWithinThePauseAddsToThePrefix) {
    TypeAhead typing;
    EXPECT_EQ(typing.Add("j", 1000, 500), "j");
    EXPECT_EQ(typing.Add("o", 1400, 500), "jo");
    EXPECT_EQ(typing.Add("ｼﾞｮﾌﾞ", 1900, 500), "joｼﾞｮﾌﾞ");  // an IME's committed text at once
    // A longer pause starts again.
    EXPECT_EQ(typing.Add("k", 2401, 500), "k");
    // A clock that went back starts again too.
    EXPECT_EQ(typing.Add("a", 100, 500), "a");
    typing.Clear();
    EXPECT_EQ(typing.Prefix(), "");
    EXPECT_EQ(typing.Add("b", 150, 500), "b");
}

}  // namespace
}  // namespace velmoric::facts
