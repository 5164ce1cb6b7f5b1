// Code page 932 through Windows' own MultiByteToWideChar, whatever the
// system's code page.
#include <windows.h>

#include <string>
#include <utility>

#include "batch/encoding.h"
#include "core/utf16.h"

namespace velmoric::batch {

namespace {

constexpr UINT kCodePage = 932;

}  // namespace

Cp932Decoder::Cp932Decoder() = default;
Cp932Decoder::~Cp932Decoder() = default;

bool Cp932Decoder::Decode(std::string_view bytes, std::string& out) {
    std::string input = std::move(pending_);
    pending_.clear();
    input += bytes;
    // The same bytes are refused on every system.
    if (!HoldsNoCp932Gap(input)) return false;
    // Where the last whole character ends: a lead byte at the very end
    // waits for its second byte.
    std::size_t whole = 0;
    for (std::size_t at = 0; at < input.size();) {
        const bool lead = IsDBCSLeadByteEx(kCodePage, static_cast<BYTE>(input[at])) != 0;
        if (lead && at + 1 == input.size()) break;
        at += lead ? 2 : 1;
        whole = at;
    }
    pending_ = input.substr(whole);
    if (whole == 0) return true;
    const int size = static_cast<int>(whole);
    const int length = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, input.data(), size, nullptr, 0);
    if (length == 0) return false;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, input.data(), size, wide.data(), length);
    out += WideToUtf8(wide);
    return true;
}

}  // namespace velmoric::batch
