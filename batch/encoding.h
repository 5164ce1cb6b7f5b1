// The list's encoding. Excel writes a list as UTF-8 with a byte order mark
// ("CSV UTF-8"), in the system's code page, 932 on Japanese Windows
// ("CSV"), or as UTF-16 with its mark, little end first ("Unicode テキスト").
// A list that starts with a mark is in that encoding, and must be valid in
// it throughout; one without is UTF-8 when it is valid UTF-8 throughout, and
// code page 932 otherwise. UTF-16 without a mark is recognised, and not
// read.
//
// Code page 932 is converted by the system's own converter: iconv on Linux
// (encoding_iconv.cpp), MultiByteToWideChar on Windows (encoding_win32.cpp).
#pragma once

#include <string>
#include <string_view>

namespace velmoric::batch {

enum class ListEncoding { Utf8, Utf8WithBom, Cp932, Utf16Le, Utf16Be };

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
inline constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// Whether the start of a file without a mark is UTF-16: ASCII characters
// (digits, separators, line ends) in UTF-16 have a zero byte beside them,
// and always on the same side. Text without NUL bytes is never taken for it.
// Gives the byte order found, or nothing.
enum class Utf16Guess { No, LittleEnd, BigEnd };
Utf16Guess GuessUtf16(std::string_view start);

// Whether a text is valid UTF-8 (no overlong form, no surrogate, nothing
// beyond U+10FFFF), fed a piece at a time: a character may be split between
// pieces.
class Utf8Check {
public:
    void Feed(std::string_view bytes);
    // All bytes fed so far were UTF-8 and ended on a whole character.
    bool Valid() const { return valid_ && need_ == 0; }

private:
    bool valid_ = true;
    int need_ = 0;  // continuation bytes still to come
    unsigned char low_ = 0x80;
    unsigned char high_ = 0xBF;
};

// UTF-16 to UTF-8, a piece at a time: a unit or a surrogate pair split
// between pieces is kept until the rest comes.
class Utf16Decoder {
public:
    explicit Utf16Decoder(bool bigEnd) : bigEnd_(bigEnd) {}
    // Appends the UTF-8 text of bytes to out; false at a surrogate that is
    // not one of a pair.
    bool Decode(std::string_view bytes, std::string& out);
    bool Complete() const { return !oddByte_ && high_ == 0; }

private:
    bool bigEnd_;
    bool oddByte_ = false;
    unsigned char first_ = 0;  // the unit's first byte, when oddByte_
    char16_t high_ = 0;        // a high surrogate waiting for its low one
};

// Appends c to text as UTF-8.
void AppendUtf8(std::string& text, char32_t c);

// Code page 932 to UTF-8, a piece at a time: a character split between two
// pieces is kept until the second comes.
class Cp932Decoder {
public:
    Cp932Decoder();
    ~Cp932Decoder();
    Cp932Decoder(const Cp932Decoder&) = delete;
    Cp932Decoder& operator=(const Cp932Decoder&) = delete;

    // Appends the UTF-8 text of bytes to out; false at a byte sequence that
    // is no character of the code page.
    bool Decode(std::string_view bytes, std::string& out);
    // The text fed so far ended on a whole character.
    bool Complete() const { return pending_.empty(); }

private:
    std::string pending_;        // the start of a character split off the last piece
    void* converter_ = nullptr;  // iconv's descriptor; unused on Windows
};

}  // namespace velmoric::batch
