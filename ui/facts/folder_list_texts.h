// What the folder list says beyond the folders' names, made here for both
// windows: the mark of a name in code page 932, and what a screen reader
// reads of the rows: which rows are the open chain, how deep each lies, and
// what the current folder holds. UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/user_texts.h"

namespace velmoric::facts {

inline constexpr std::string_view kOpenFolder = "開いているフォルダー";
inline constexpr std::string_view kLevel = "階層 ";
inline constexpr std::string_view kSubfolders = "サブフォルダー ";
inline constexpr std::string_view kSubfolderUnit = " 個";
inline constexpr std::string_view kNoSubfolders = "サブフォルダーなし";
inline constexpr std::string_view kTextSeparator = "、";

// After a folder's name that is not UTF-8 but code page 932, as Windows
// wrote names in Japan, shown decoded: "図面 (Shift_JIS)".
inline constexpr std::string_view kCp932Mark = " (Shift_JIS)";

// A row of the open chain, level counting from 1 at the root:
// "開いているフォルダー、階層 3".
inline std::string OpenFolderText(std::size_t level) {
    return std::string(kOpenFolder) + std::string(kTextSeparator) + std::string(kLevel) + DigitsOf(level);
}

// The current folder's row once its subfolders have been read:
// "開いているフォルダー、階層 3、サブフォルダー 2 個", or "…、サブフォルダーなし".
inline std::string CurrentFolderText(std::size_t level, std::size_t subfolders) {
    std::string text = OpenFolderText(level) + std::string(kTextSeparator);
    if (subfolders == 0) return text + std::string(kNoSubfolders);
    return text + std::string(kSubfolders) + DigitsOf(subfolders) + std::string(kSubfolderUnit);
}

}  // namespace velmoric::facts
