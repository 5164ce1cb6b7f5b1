// Code page 932 through glibc's iconv, whose CP932 is Windows' code page
// (with its NEC and IBM extensions, and 0x5C as the backslash).
#include <iconv.h>

#include <cerrno>
#include <string>
#include <utility>

#include "batch/encoding.h"

namespace velmoric::batch {

namespace {

const auto kNoConverter = reinterpret_cast<iconv_t>(-1);

}  // namespace

Cp932Decoder::Cp932Decoder() : converter_(iconv_open("UTF-8", "CP932")) {}

Cp932Decoder::~Cp932Decoder() {
    if (converter_ != kNoConverter) iconv_close(static_cast<iconv_t>(converter_));
}

bool Cp932Decoder::Decode(std::string_view bytes, std::string& out) {
    if (converter_ == kNoConverter) return false;
    std::string input = std::move(pending_);
    pending_.clear();
    input += bytes;
    // The same bytes are refused on every system.
    if (!HoldsNoCp932Gap(input)) return false;
    char* in = input.data();
    std::size_t inLeft = input.size();
    char buffer[16 * 1024];
    while (inLeft > 0) {
        char* to = buffer;
        std::size_t toLeft = sizeof buffer;
        const std::size_t result = iconv(static_cast<iconv_t>(converter_), &in, &inLeft, &to, &toLeft);
        out.append(buffer, static_cast<std::size_t>(to - buffer));
        if (result != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) continue;
        if (errno == EINVAL) {
            // A lead byte at the end: its character ends in the next piece.
            pending_.assign(in, inLeft);
            return true;
        }
        return false;
    }
    return true;
}

}  // namespace velmoric::batch
