// UTF-8 and UTF-16 at the boundary between the core, whose texts are UTF-8,
// and the window system, whose texts and paths are UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace velmoric::win32 {

// Invalid sequences become U+FFFD, as the system converts them.
std::wstring Utf8ToWide(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string WideToUtf8(std::wstring_view wide);

}  // namespace velmoric::win32
