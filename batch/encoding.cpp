#include "encoding.h"

namespace velmoric::batch {

// The well-formed sequences of the Unicode standard (its table 3-7): the
// second byte's range depends on the first byte.
void Utf8Check::Feed(std::string_view bytes) {
    for (const char byte : bytes) {
        if (!valid_) return;
        const auto b = static_cast<unsigned char>(byte);
        if (need_ > 0) {
            if (b < low_ || b > high_) {
                valid_ = false;
                return;
            }
            low_ = 0x80;
            high_ = 0xBF;
            --need_;
            continue;
        }
        if (b < 0x80) continue;
        low_ = 0x80;
        high_ = 0xBF;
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
            valid_ = false;
        }
    }
}

}  // namespace velmoric::batch
