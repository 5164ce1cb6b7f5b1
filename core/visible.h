// The one way the program shows a character that must not reach a console, a
// reader or a list's row unseen: by its code point, "<U+001B>". Every control
// character is shown so (U+0000-U+001F, U+007F-U+009F), so that a name never
// moves the cursor, sends a terminal a command or breaks a row in two; with
// blanksToo, so are the characters that show as nothing or as a plain space
// (U+00A0, U+200B, U+FEFF...), for a cell quoted in a message
// ("3000<U+00A0>"). The control characters in kept stay as they are (the
// line breaks of the program's own texts that run over lines).
#pragma once

#include <string>
#include <string_view>

namespace velmoric {

std::string Visible(std::string_view text, std::string_view kept = {}, bool blanksToo = false);

}  // namespace velmoric
