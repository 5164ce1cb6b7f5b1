// The template line rule written the plainest way, one character at a time,
// to check the copier against: a line ends at CR LF, CR or LF and is written
// with CR LF; the copy ends after the first line that is "ENTITIES".
#pragma once

#include <string>
#include <string_view>

namespace velmoric::fixtures {

inline std::string ReferenceCopy(std::string_view in) {
    std::string out;
    std::string line;
    for (std::size_t i = 0; i < in.size();) {
        const char c = in[i++];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        if (c == '\r' && i < in.size() && in[i] == '\n') ++i;
        out += line + "\r\n";
        if (line == "ENTITIES") return out;
        line.clear();
    }
    if (!line.empty()) out += line + "\r\n";
    return out;
}

}  // namespace velmoric::fixtures
