// Typed prefixes that find a folder whatever their letter case and width,
// as a Japanese keyboard and input method type them: one table for the
// folder list's model and both windows' lists.
#pragma once

#include <string_view>

namespace velmoric::facts::testing {

// The subfolders the cases look among, in the order of their rows.
inline constexpr std::string_view kWidthFolders[] = {"Apple", "Job-0123", "job-0456", "ジョブ", "作業 2024", "𠮷野"};

struct WidthCase {
    const char* what;
    std::string_view typed;  // at once, within the pause
    std::string_view found;  // the subfolder highlighted
};

inline constexpr WidthCase kWidthCases[] = {
    {"capitals", "JOB-04", "job-0456"},
    {"full-width letters, digits and hyphen", "ｊｏｂ－０４", "job-0456"},
    {"half-width katakana with voiced marks", "ｼﾞｮﾌﾞ", "ジョブ"},
    {"an ideographic space for a blank", "作業　2", "作業 2024"},
    {"a character beyond the basic plane", "𠮷", "𠮷野"},
};

}  // namespace velmoric::facts::testing
