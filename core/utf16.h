// UTF-8 and UTF-16 at the boundary between the program, whose texts and
// paths are UTF-8, and Windows, whose texts and paths are UTF-16. Built for
// Windows only: the file layer and the window both convert through it.
#pragma once

#include <string>
#include <string_view>

namespace velmoric {

// Invalid sequences become U+FFFD, as the system converts them. A text
// longer than the system's conversion takes (INT_MAX units) gives "".
std::wstring Utf8ToWide(std::string_view utf8);
// Unpaired surrogates become U+FFFD. The same limit as above.
std::string WideToUtf8(std::wstring_view wide);

}  // namespace velmoric
