// Paths as text: the drawing's path, UTF-8 to the system's paths and back, a
// path's folder and the extended-length form.
#include "core/path.h"

#include <system_error>

namespace velmoric {

// std::string_view::find gives npos when there is no ".", and substr(0, npos) keeps the whole
// name, so "plan" stays "plan" and "plan.v2.dxf" becomes "plan".
std::string_view DrawingName(std::string_view typedName) { return typedName.substr(0, typedName.find('.')); }

std::string ComposeOutputPath(std::string_view folder, std::string_view name, char separator) {
    std::string path(folder);
    // A separator is added only where the folder does not already end in one, so "C:\work\" and
    // "C:\work" both give "C:\work\plan.dxf"; an empty folder gives "\plan.dxf".
    if (path.empty() || path.back() != separator) path += separator;
    path += DrawingName(name);
    path += ".dxf";
    return path;
}

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    // The bytes are copied unchanged into a u8string, so the path reads them as UTF-8 whatever the
    // locale.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::filesystem::path AbsolutePath(std::string_view utf8) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(PathFromUtf8(utf8), error);
    // Where absolute fails, the path is kept as it was given, still relative.
    if (error) path = PathFromUtf8(utf8);
    std::filesystem::path clean;
    for (const std::filesystem::path& part : path) {
        // Only "." steps are dropped; ".." steps stay, so "/a/./../b" becomes "/a/../b".
        if (part != ".") clean /= part;
    }
    return clean.make_preferred();
}

PathHolds WhatIsAt(std::string_view utf8Path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(PathFromUtf8(utf8Path), error);
    // A failed status, such as a folder that cannot be read, counts as Nothing, the same as a
    // missing path.
    if (error || !std::filesystem::exists(status)) return PathHolds::Nothing;
    return std::filesystem::is_directory(status) ? PathHolds::Folder : PathHolds::Other;
}

NativePath FolderOf(const NativePath& path) {
    using Char = NativePath::value_type;
    // The trailing Char() ends the set as a C string for find_last_of; on POSIX both separators
    // are "/".
    const Char separators[] = {static_cast<Char>('/'), std::filesystem::path::preferred_separator, Char()};
    const std::size_t last = path.find_last_of(separators);
    return last == NativePath::npos ? NativePath() : path.substr(0, last + 1);
}

std::string ExtendedLengthPath(std::string_view fullPath) {
    std::string path(fullPath);
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    const bool drive = path.size() >= 3 && path[1] == ':' && separator(path[2]) &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    // A third separator, "?" or "." right after the two leading ones rules out the extended-length
    // and device forms, which are given back unchanged.
    const bool network = path.size() >= 3 && separator(path[0]) && separator(path[1]) && path[2] != '?' &&
                         path[2] != '.' && !separator(path[2]);
    if (!drive && !network) return path;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return drive ? "\\\\?\\" + path : "\\\\?\\UNC\\" + path.substr(2);
}

std::size_t RootLength(std::string_view fullPath, char separator) {
    if (separator == '/') return fullPath.starts_with('/') ? 1 : 0;
    const auto isSeparator = [separator](char c) { return c == separator || c == '/'; };
    if (fullPath.size() >= 2 && fullPath[1] == ':') return fullPath.size() >= 3 && isSeparator(fullPath[2]) ? 3 : 2;
    // "\\server\share\": up to and with the separator after the share.
    if (fullPath.size() < 3 || !isSeparator(fullPath[0]) || !isSeparator(fullPath[1])) return 0;
    std::size_t end = 2;
    // Two passes take the server and then the share; "\\srv\sh\x" gives 9, the length of
    // "\\srv\sh\", and "\\srv\sh" with nothing after it gives its whole length of 7.
    for (int part = 0; part < 2; ++part) {
        while (end < fullPath.size() && !isSeparator(fullPath[end])) ++end;
        if (end == fullPath.size()) return end;
        ++end;
    }
    return end;
}

std::vector<std::string> FolderChain(std::string_view fullFolder, char separator) {
    std::vector<std::string> chain;
    const std::size_t root = RootLength(fullFolder, separator);
    if (root == 0) return chain;
    chain.emplace_back(fullFolder.substr(0, root));
    for (std::size_t end = root; end <= fullFolder.size(); ++end) {
        if (end == fullFolder.size() || fullFolder[end] == separator) {
            // A folder is added only at a separator or at the end, and not right after a
            // separator, so "/home//job/" still gives "/", "/home", "/home//job".
            if (end > root && fullFolder[end - 1] != separator) chain.emplace_back(fullFolder.substr(0, end));
        }
    }
    return chain;
}

std::string JoinFolderPath(std::string_view folder, std::string_view name, char separator) {
    std::string joined(folder);
    // An empty folder gives the bare name, with no separator in front.
    if (!joined.empty() && joined.back() != separator) joined += separator;
    joined += name;
    return joined;
}

}  // namespace velmoric
