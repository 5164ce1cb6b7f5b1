#include "console.h"

namespace velmoric::batch {

std::string Visible(std::string_view text, std::string_view kept) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c < 0x20 && kept.find(static_cast<char>(c)) != std::string_view::npos) {
            shown += static_cast<char>(c);
        } else if (c < 0x20) {
            shown += '^';
            shown += static_cast<char>(c + 0x40);
        } else if (c == 0x7F) {
            shown += "^?";
        } else if (c == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[at + 1]) <= 0x9F) {
            // U+0080-U+009F: C1 controls, which a terminal may obey (U+009B
            // begins a command as ESC [ does).
            static constexpr char kHex[] = "0123456789ABCDEF";
            const auto low = static_cast<unsigned char>(text[++at]);
            shown += "<U+00";
            shown += kHex[low >> 4];
            shown += kHex[low & 0xF];
            shown += '>';
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

bool WaitsForEnter(const ConsoleStart& start) {
    std::string parent = start.parentName;
    for (char& c : parent) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return start.aloneOnConsole && start.inputIsConsole && start.outputIsConsole && parent == "explorer.exe";
}

}  // namespace velmoric::batch
