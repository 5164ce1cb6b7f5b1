#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "batch/batch_texts.h"
#include "batch/encoding.h"
#include "batch/list_file.h"
#include "test_support.h"

namespace velmoric::batch {
namespace {

using namespace std::string_literals;
using velmoric::fixtures::TempDir;
using velmoric::fixtures::WriteBytes;

// 出力ファイル名,羽根１ / 表ソ～,① / ｱ in code page 932: 表 and ソ end in 0x5C, the
// backslash's byte, and ～ is 0x8160, which Windows reads as U+FF5E.
const std::string kCp932 =
    "\x8f\x6f\x97\xcd\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc,\x89\x48\x8d\xaa\x82\x50\r\n"
    "\x95\x5c\x83\x5c\x81\x60,\x87\x40\r\n\xb1";
const std::string kCp932AsUtf8 = "出力ファイル名,羽根１\r\n表ソ～,①\r\nｱ";

TEST(EncodingTest, Utf8IsCheckedWholeAndInPieces) {
    struct Case {
        const char* what;
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"ASCII", "name,pitch\r\n", true},
        {"Japanese and a character beyond the BMP", "羽根１,\xF0\x9F\x94\xA9", true},
        {"the largest character", "\xF4\x8F\xBF\xBF", true},
        {"a continuation byte alone", "a\x80", false},
        {"an overlong slash", "\xC0\xAF", false},
        {"an overlong three-byte form", "\xE0\x80\xAF", false},
        {"a surrogate", "\xED\xA0\x80", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"a character cut off at the end", "ab\xE7\xBE", false},
        {"code page 932", kCp932, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Utf8Check whole;
        whole.Feed(c.bytes);
        EXPECT_EQ(whole.Valid(), c.valid);
        Utf8Check pieces;
        for (const char byte : c.bytes) pieces.Feed(std::string(1, byte));
        EXPECT_EQ(pieces.Valid(), c.valid);
    }
}

TEST(EncodingTest, Cp932IsConvertedWholeAndInPieces) {
    Cp932Decoder whole;
    std::string text;
    ASSERT_TRUE(whole.Decode(kCp932, text));
    EXPECT_EQ(text, kCp932AsUtf8);
    EXPECT_TRUE(whole.Complete());

    // A character split between two pieces is kept until its second byte.
    Cp932Decoder pieces;
    text.clear();
    for (const char byte : kCp932) ASSERT_TRUE(pieces.Decode(std::string(1, byte), text));
    EXPECT_EQ(text, kCp932AsUtf8);
    EXPECT_TRUE(pieces.Complete());

    Cp932Decoder cut;
    text.clear();
    ASSERT_TRUE(cut.Decode("ab\x89", text));
    EXPECT_EQ(text, "ab");
    EXPECT_FALSE(cut.Complete());

    // A lead byte followed by a byte that cannot follow it.
    Cp932Decoder wrong;
    EXPECT_FALSE(wrong.Decode("\x81\x20", text));
}

// The list file: its encoding, and its text as UTF-8 whatever the encoding,
// however its blocks fall.
class ListFileTest : public ::testing::Test {
protected:
    std::string ReadText(const std::string& bytes) {
        WriteBytes(dir / "list.csv", bytes);
        list = ListFile();
        EXPECT_TRUE(list.Open((dir / "list.csv").string())) << list.Reason();
        std::string text;
        for (std::string piece; list.Next(piece);) text += piece;
        EXPECT_FALSE(list.Failed()) << list.Reason();
        return text;
    }

    TempDir dir;
    ListFile list;
};

TEST_F(ListFileTest, FindsTheEncodingByTheMarkThenByUtf8) {
    EXPECT_EQ(ReadText("name\r\n羽根"), "name\r\n羽根");
    EXPECT_EQ(list.Encoding(), ListEncoding::Utf8);
    EXPECT_EQ(ReadText("\xEF\xBB\xBFname\r\n羽根"), "name\r\n羽根");
    EXPECT_EQ(list.Encoding(), ListEncoding::Utf8WithBom);
    EXPECT_EQ(ReadText(kCp932), kCp932AsUtf8);
    EXPECT_EQ(list.Encoding(), ListEncoding::Cp932);
    // With the mark, the list is UTF-8 even where it is not valid.
    EXPECT_EQ(ReadText("\xEF\xBB\xBF\x95\x5c"), "\x95\x5c");
    EXPECT_EQ(list.Encoding(), ListEncoding::Utf8WithBom);
}

TEST_F(ListFileTest, CharactersAcrossTheBlocksAreWhole) {
    // A block is 64 KiB: the first character after 65535 ASCII bytes
    // straddles the first two blocks.
    const std::string ascii(64 * 1024 - 1, 'a');
    EXPECT_EQ(ReadText(ascii + "\x89\x48,\x8d\xaa"), ascii + "羽,根");
    EXPECT_EQ(list.Encoding(), ListEncoding::Cp932);
    EXPECT_EQ(ReadText(ascii + "羽,根"), ascii + "羽,根");
    EXPECT_EQ(list.Encoding(), ListEncoding::Utf8);
    EXPECT_EQ(ReadText("\xEF\xBB\xBF" + ascii + "羽"), ascii + "羽");
}

TEST_F(ListFileTest, CountsAtLeastItsRows) {
    ReadText("h\r\n1\r\n2\n3\r4");
    EXPECT_EQ(list.MostRows(), 5u);
    ReadText("h\r\n1\r\n");
    EXPECT_GE(list.MostRows(), 2u);
    EXPECT_LE(list.MostRows(), 3u);
}

TEST_F(ListFileTest, RefusesWhatItCannotRead) {
    struct Case {
        const char* what;
        std::optional<std::string> bytes;  // none: no list at all
        std::string_view message;
    };
    const Case cases[] = {
        {"no list", std::nullopt, texts::kNoList},
        {"UTF-16, little end first", "\xFF\xFEn\0a\0"s, texts::kUtf16List},
        {"UTF-16, big end first", "\xFE\xFF\0n\0a"s, texts::kUtf16List},
        {"neither UTF-8 nor code page 932", "name\r\n\x81\x20", texts::kUnknownEncoding},
        {"a lead byte at the very end", "name\r\n\x81", texts::kUnknownEncoding},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = (dir / c.what).string();
        if (c.bytes) WriteBytes(dir / c.what, *c.bytes);
        ListFile file;
        EXPECT_FALSE(file.Open(path));
        EXPECT_EQ(file.Reason(), std::string(c.message) + " " + path);
    }
}

}  // namespace
}  // namespace velmoric::batch
