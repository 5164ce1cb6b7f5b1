#include "batch/encoding.h"

namespace velmoric::batch {

void Utf8Check::Fault(unsigned char byte, std::size_t line) {
    if (faults_++ == 0) {
        faultByte_ = byte;
        faultLine_ = line;
    }
}

// The well-formed sequences of the Unicode standard (its table 3-7): the
// second byte's range depends on the first byte. After a fault the reading
// goes on at the byte that showed it.
void Utf8Check::Feed(std::string_view bytes) {
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        if (need_ > 0) {
            if (b >= low_ && b <= high_) {
                low_ = 0x80;
                high_ = 0xBF;
                if (--need_ == 0) ++characters_;
                continue;
            }
            need_ = 0;
            Fault(startByte_, startLine_);
        }
        if (b == '\r' || (b == '\n' && !afterCr_)) ++line_;
        afterCr_ = b == '\r';
        if (b < 0x80) continue;
        low_ = 0x80;
        high_ = 0xBF;
        startByte_ = b;
        startLine_ = line_;
        if (b >= 0xC2 && b <= 0xDF) {
            need_ = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need_ = 2;
            if (b == 0xE0) low_ = 0xA0;   // no overlong form
            if (b == 0xED) high_ = 0x9F;  // no surrogate
        } else if (b >= 0xF0 && b <= 0xF4) {
            need_ = 3;
            if (b == 0xF0) low_ = 0x90;   // no overlong form
            if (b == 0xF4) high_ = 0x8F;  // nothing beyond U+10FFFF
        } else {
            Fault(b, line_);
        }
    }
}

bool HoldsNoCp932Gap(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto b = static_cast<unsigned char>(bytes[at]);
        if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
            ++at;  // a lead byte: the byte after it is its second
        } else if (b == 0x80 || b == 0xA0 || b >= 0xFD) {
            return false;
        }
    }
    return true;
}

Utf16Guess GuessUtf16(std::string_view start) {
    std::size_t zeroEven = 0;  // a zero byte first in its unit
    std::size_t zeroOdd = 0;
    const std::size_t units = start.size() / 2;
    for (std::size_t unit = 0; unit < units; ++unit) {
        const bool first = start[2 * unit] == '\0';
        const bool second = start[2 * unit + 1] == '\0';
        if (first && !second) ++zeroEven;
        if (second && !first) ++zeroOdd;
    }
    // A header of column names holds at least its separators and line end
    // in ASCII: one unit in eight is far below what any list has.
    const auto mostly = [units](std::size_t these, std::size_t others) {
        return these > 0 && these * 8 >= units && others * 8 < these;
    };
    if (mostly(zeroOdd, zeroEven)) return Utf16Guess::LittleEnd;
    if (mostly(zeroEven, zeroOdd)) return Utf16Guess::BigEnd;
    return Utf16Guess::No;
}

void AppendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool Utf16Decoder::Decode(std::string_view bytes, std::string& out) {
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        if (!oddByte_) {
            first_ = b;
            oddByte_ = true;
            continue;
        }
        oddByte_ = false;
        const auto unit = static_cast<char16_t>(bigEnd_ ? (first_ << 8) | b : (b << 8) | first_);
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high_ != 0) {
            if (!low) return false;
            AppendUtf8(out, 0x10000 + ((char32_t{high_} - 0xD800) << 10) + (unit - 0xDC00));
            high_ = 0;
        } else if (high) {
            high_ = unit;
        } else if (low) {
            return false;
        } else {
            AppendUtf8(out, unit);
        }
    }
    return true;
}

}  // namespace velmoric::batch
