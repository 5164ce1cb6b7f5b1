// The list's encoding. Excel writes a list as UTF-8 with a byte order mark
// ("CSV UTF-8"), in the system's code page, 932 on Japanese Windows
// ("CSV"), or as UTF-16 with its mark, little end first ("Unicode テキスト").
// A list that starts with a mark is in that encoding, and must be valid in
// it throughout; one without is UTF-8 when it is valid UTF-8 throughout, and
// code page 932 otherwise. UTF-16 without a mark is recognised, and not
// read.
//
// One encoding for the whole list, never a guess: a list without a mark
// that is UTF-8 but for a few bytes (more characters of UTF-8 beyond ASCII
// than bytes that are not UTF-8, such as a Latin-1 "±" in a note) is
// refused with the first such byte and its line, not read as code page 932.
//
// Code page 932 is converted by the system's own converter: iconv on Linux
// (encoding_iconv.cpp), MultiByteToWideChar on Windows (encoding_win32.cpp).
// The single bytes that the code page leaves without a character (0x80,
// 0xA0, 0xFD-0xFF), which iconv refuses and Windows turns into U+0080 and
// private characters, are refused on both systems before either is asked.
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
// pieces. It reads on past a fault, counting the characters beyond ASCII
// and the faults, and keeps where the first fault is.
class Utf8Check {
public:
    void Feed(std::string_view bytes);
    // All bytes fed so far were UTF-8 and ended on a whole character.
    bool Valid() const { return faults_ == 0 && need_ == 0; }
    // Whole characters of two bytes or more.
    std::size_t Characters() const { return characters_; }
    // Bytes or cut sequences that are no UTF-8, a character cut off at the
    // end among them.
    std::size_t Faults() const { return faults_ + (need_ != 0 ? 1 : 0); }
    // UTF-8 but for a few faults, rather than text in another encoding.
    bool MostlyUtf8() const { return !Valid() && Characters() > Faults(); }
    // The first fault: its line (1 for the first; CR LF, LF and CR end a
    // line) and its first byte.
    std::size_t FirstFaultLine() const { return faults_ != 0 ? faultLine_ : need_ != 0 ? startLine_ : 0; }
    unsigned char FirstFaultByte() const { return faults_ != 0 ? faultByte_ : startByte_; }

private:
    void Fault(unsigned char byte, std::size_t line);

    std::size_t characters_ = 0;
    std::size_t faults_ = 0;
    std::size_t faultLine_ = 0;
    unsigned char faultByte_ = 0;
    std::size_t line_ = 1;
    bool afterCr_ = false;
    int need_ = 0;  // continuation bytes still to come
    unsigned char low_ = 0x80;
    unsigned char high_ = 0xBF;
    // The sequence being read: its first byte and line.
    unsigned char startByte_ = 0;
    std::size_t startLine_ = 0;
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

// Whether text in code page 932, starting on a whole character, holds no
// single byte that the code page leaves without a character (0x80, 0xA0,
// 0xFD, 0xFE, 0xFF). A lead byte at the very end is no fault.
bool HoldsNoCp932Gap(std::string_view bytes);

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
