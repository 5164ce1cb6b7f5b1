// The list's encoding. Excel writes a list as UTF-8 with a byte order mark
// ("CSV UTF-8") or in the system's code page, 932 on Japanese Windows
// ("CSV"). A list is taken as UTF-8 when it starts with the mark or is valid
// UTF-8 throughout, and as code page 932 otherwise.
//
// Code page 932 is converted by the system's own converter: iconv on Linux
// (encoding_iconv.cpp), MultiByteToWideChar on Windows (encoding_win32.cpp).
#pragma once

#include <string>
#include <string_view>

namespace velmoric::batch {

enum class ListEncoding { Utf8, Utf8WithBom, Cp932 };

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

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
