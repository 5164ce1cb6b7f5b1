// Templates and folders for the benchmarks.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace velmoric::bench {

// DXF opening lines (CR LF) of about `size` bytes, the last four opening the
// ENTITIES section, as a shop's template has them.
inline std::string MakeTemplate(std::size_t size) {
    static const std::string kChunk =
        "  9\r\n$ACADVER\r\n  1\r\nAC1009\r\n  9\r\n$INSBASE\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n 30\r\n0.0\r\n"
        "  9\r\n$EXTMIN\r\n 10\r\n-500.0\r\n 20\r\n-500.0\r\n  0\r\nLAYER\r\n  2\r\nTEXT\r\n 70\r\n0\r\n"
        " 62\r\n7\r\n  6\r\nCONTINUOUS\r\n";
    static const std::string kOpening = "  0\r\nSECTION\r\n  2\r\nHEADER\r\n";
    static const std::string kClosing = "  0\r\nENDSEC\r\n  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
    std::string text = kOpening;
    text.reserve(size + kChunk.size());
    while (text.size() + kClosing.size() < size) text += kChunk;
    text += kClosing;
    return text;
}

// A new empty folder in the system's temporary folder.
inline std::filesystem::path MakeTemporaryFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder in " + pattern);
    return pattern;
}

// Makes folder with count subfolders whose names are of the kinds a shop
// has: numbered parts, jobs, Japanese names.
inline void MakeSubfolders(const std::filesystem::path& folder, int count) {
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        const std::string number = std::to_string(i);
        switch (i % 3) {
            case 0: std::filesystem::create_directory(folder / ("part" + number)); break;
            case 1: std::filesystem::create_directory(folder / ("Job_" + number)); break;
            default: std::filesystem::create_directory(folder / (std::filesystem::path(u8"図面 ") += number)); break;
        }
    }
}

}  // namespace velmoric::bench
