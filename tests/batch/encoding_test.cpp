#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "batch/batch_texts.h"
#include "batch/encoding.h"
#include "batch/list_file.h"
#include "batch/list_texts.h"
#include "tests/core/test_support.h"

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

// A text in UTF-16, without a mark.
std::string Utf16(std::u16string_view text, bool bigEnd) {
    std::string bytes;
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += bigEnd ? high : low;
        bytes += bigEnd ? low : high;
    }
    return bytes;
}

// name,羽根 / 🔩 (a surrogate pair), as Excel saves "Unicode テキスト" but
// with commas.
const std::u16string kUtf16Text = u"name,\u7FBD\u6839\r\n\U0001F529";
const std::string kUtf16AsUtf8 = "name,羽根\r\n\xF0\x9F\x94\xA9";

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

TEST(EncodingTest, Utf8CheckCountsCharactersAndFaultsAndKeepsTheFirstFault) {
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t characters, faults, line;
        unsigned char byte;
        bool mostlyUtf8;
    };
    const Case cases[] = {
        {"a Latin-1 byte among Japanese", "名前\r\n羽根,\xB1" "0.5\r\n", 4, 1, 2, 0xB1, true},
        {"a lead byte cut short by ASCII", "羽根\n\n\xE7\xBE" "a", 2, 1, 3, 0xE7, true},
        {"code page 932: faults outnumber characters", kCp932, 1, 17, 1, 0x8f, false},
        {"one character, one fault: a tie is not UTF-8", "羽\rx\x80", 1, 1, 2, 0x80, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::size_t pieceSize : {c.bytes.size(), std::size_t{1}}) {
            Utf8Check check;
            for (std::size_t at = 0; at < c.bytes.size(); at += pieceSize) check.Feed(c.bytes.substr(at, pieceSize));
            EXPECT_FALSE(check.Valid());
            EXPECT_EQ(check.Characters(), c.characters);
            EXPECT_EQ(check.Faults(), c.faults);
            EXPECT_EQ(check.FirstFaultLine(), c.line);
            EXPECT_EQ(check.FirstFaultByte(), c.byte);
            EXPECT_EQ(check.MostlyUtf8(), c.mostlyUtf8);
        }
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

    // The single bytes without a character, alike on every system; 0x80 as
    // a second byte is a character (0x8180 is ÷).
    for (const std::string gap : {"a\x80", "\xA0", "\xFD", "\xFE", "\xFF"}) {
        SCOPED_TRACE(gap);
        Cp932Decoder decoder;
        EXPECT_FALSE(decoder.Decode(gap, text));
    }
    Cp932Decoder divide;
    text.clear();
    ASSERT_TRUE(divide.Decode("\x81\x80", text));
    EXPECT_EQ(text, "÷");
}

TEST(EncodingTest, Utf16IsConvertedWholeAndInPieces) {
    for (const bool bigEnd : {false, true}) {
        SCOPED_TRACE(bigEnd ? "big end first" : "little end first");
        const std::string bytes = Utf16(kUtf16Text, bigEnd);
        Utf16Decoder whole(bigEnd);
        std::string text;
        ASSERT_TRUE(whole.Decode(bytes, text));
        EXPECT_EQ(text, kUtf16AsUtf8);
        EXPECT_TRUE(whole.Complete());

        // Split within a unit and within a pair.
        Utf16Decoder pieces(bigEnd);
        text.clear();
        for (const char byte : bytes) ASSERT_TRUE(pieces.Decode(std::string(1, byte), text));
        EXPECT_EQ(text, kUtf16AsUtf8);
        EXPECT_TRUE(pieces.Complete());

        Utf16Decoder cut(bigEnd);
        text.clear();
        ASSERT_TRUE(cut.Decode(bytes.substr(0, bytes.size() - 2), text));
        EXPECT_FALSE(cut.Complete()) << "a high surrogate without its low one";

        for (const std::u16string wrong : {u"a\xDC00", u"\xD800" u"a"}) {
            Utf16Decoder unpaired(bigEnd);
            EXPECT_FALSE(unpaired.Decode(Utf16(wrong, bigEnd), text));
        }
    }
}

TEST(EncodingTest, Utf16WithoutAMarkIsRecognisedByItsZeroBytes) {
    struct Case {
        const char* what;
        std::string start;
        Utf16Guess guess;
    };
    const Case cases[] = {
        {"little end first", Utf16(u"name,pitch\r\n", false), Utf16Guess::LittleEnd},
        {"big end first", Utf16(u"name,pitch\r\n", true), Utf16Guess::BigEnd},
        {"Japanese names, ASCII separators", Utf16(u"\u51FA\u529B,\u76F4\u5F84,\u30D4\u30C3\u30C1\r\n", false),
         Utf16Guess::LittleEnd},
        {"UTF-8", "name,羽根\r\n", Utf16Guess::No},
        {"code page 932", kCp932, Utf16Guess::No},
        {"a stray NUL in ASCII text", std::string("name,pi\0tch,blade_length\r\n", 27), Utf16Guess::No},
        {"nothing", "", Utf16Guess::No},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GuessUtf16(c.start), c.guess);
    }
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
    EXPECT_EQ(ReadText("\xFF\xFE" + Utf16(kUtf16Text, false)), kUtf16AsUtf8);
    EXPECT_EQ(list.Encoding(), ListEncoding::Utf16Le);
    EXPECT_EQ(ReadText("\xFE\xFF" + Utf16(kUtf16Text, true)), kUtf16AsUtf8);
    EXPECT_EQ(list.Encoding(), ListEncoding::Utf16Be);
    EXPECT_EQ(list.MostRows(), 2u);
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
    // After the mark, 32766 units: the pair straddles the blocks.
    const std::u16string units(32 * 1024 - 2, u'a');
    EXPECT_EQ(ReadText("\xFF\xFE" + Utf16(units + u"\U0001F529", false)),
              std::string(units.size(), 'a') + "\xF0\x9F\x94\xA9");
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
        std::string message;
    };
    const Case cases[] = {
        {"no list", std::nullopt, std::string(texts::kNoList)},
        {"UTF-16 without a mark", Utf16(u"name,pitch\r\n1,2\r\n", false), std::string(texts::kUtf16WithoutMark)},
        {"UTF-16 big end first without a mark", Utf16(u"name,pitch\r\n", true), std::string(texts::kUtf16WithoutMark)},
        {"UTF-16 with an unpaired surrogate", "\xFF\xFE" + Utf16(u"name\xD800,", false), std::string(texts::kBadUtf16)},
        {"UTF-16 cut in a unit", "\xFE\xFF" + Utf16(u"name", true) + '\0', std::string(texts::kBadUtf16)},
        {"UTF-8's mark, then code page 932", "\xEF\xBB\xBF\x95\x5c,\x83\x5c", texts::NotUtf8Byte(1, 0x95, true)},
        // A Latin-1 plus-minus sign in a note of a list in UTF-8: not read as
        // code page 932, where the names would all be other characters.
        {"UTF-8 but for a Latin-1 byte", "出力ファイル名,備考\r\nアイ,\xB1" "0.5\r\n", texts::NotUtf8Byte(2, 0xB1, false)},
        {"UTF-8 but for a character cut off at the end", "名前,羽根\r\n\r\n羽根\xE7\xBE", texts::NotUtf8Byte(3, 0xE7, false)},
        {"neither UTF-8 nor code page 932", "name\r\n\x81\x20", std::string(texts::kUnknownEncoding)},
        {"a lead byte at the very end", "name\r\n\x81", std::string(texts::kUnknownEncoding)},
        // Bytes that code page 932 leaves without a character: iconv refuses
        // them, Windows would give U+0080 and private characters. Refused on
        // both.
        {"code page 932 with 0x80", "\x8f\x6f\x97\xcd,\x80\r\n", std::string(texts::kUnknownEncoding)},
        {"code page 932 with 0xA0", "\x8f\x6f\x97\xcd,\xA0\r\n", std::string(texts::kUnknownEncoding)},
        {"code page 932 with 0xFD", "\x8f\x6f\x97\xcd,\xFD\r\n", std::string(texts::kUnknownEncoding)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = (dir / c.what).string();
        if (c.bytes) WriteBytes(dir / c.what, *c.bytes);
        ListFile file;
        EXPECT_FALSE(file.Open(path));
        EXPECT_EQ(file.Reason(), c.message + " " + path);
    }
}

// Only an ordinary file is a list: anything else is refused at once, never
// waited on (a FIFO without a writer would wait for ever).
TEST_F(ListFileTest, OnlyAnOrdinaryFileIsAList) {
    std::vector<std::string> paths = {dir.path().string()};
#ifdef _WIN32
    paths.push_back("CON");
    paths.push_back("\\\\.\\NUL");
#else
    const std::string fifo = (dir / "fifo.csv").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    paths.push_back(fifo);
    paths.push_back("/dev/null");
    // The program's own input, whatever it is: the drawings would go into
    // /dev. A link to it is no way round.
    paths.push_back("/dev/stdin");
    paths.push_back("/proc/self/fd/0");
    paths.push_back("/dev/fd/0");
    std::filesystem::create_symlink("/dev/stdin", dir / "input.csv");
    paths.push_back((dir / "input.csv").string());
#endif
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        ListFile file;
        EXPECT_FALSE(file.Open(path));
        EXPECT_EQ(file.Reason(), std::string(texts::kNotAFile) + " " + path);
    }
#ifndef _WIN32
    // A link to an ordinary file is that file.
    WriteBytes(dir / "real.csv", "name\r\n");
    std::filesystem::create_symlink("real.csv", dir / "link.csv");
    EXPECT_TRUE(list.Open((dir / "link.csv").string())) << list.Reason();
    // A file in /dev/shm, a folder of files in memory, is a file.
    if (std::error_code error; std::filesystem::is_directory("/dev/shm", error)) {
        const std::filesystem::path shm = "/dev/shm" / dir.path().filename();
        WriteBytes(shm, "name\r\n");
        EXPECT_TRUE(list.Open(shm.string())) << list.Reason();
        std::filesystem::remove(shm, error);
    }
#endif
}

}  // namespace
}  // namespace velmoric::batch
