// Finding a row by typing the first letters of its name, as the system's own
// lists do: what is typed within a short pause forms a prefix, and a name
// matches it letter case and character width aside, so that "ｊｏｂ", "JOB" and
// "job" find the folder "Job-0123", and "ｼﾞｮﾌﾞ" finds "ジョブ".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmoric::facts {

// Whether name starts with typed, both UTF-8, once each is folded: the
// full-width forms of ASCII (U+FF01-U+FF5E) and the ideographic space read as
// ASCII, ASCII letters as small ones, and half-width katakana as full-width
// katakana, a voiced or semi-voiced mark joined to the kana before it. An
// empty typed text matches nothing.
bool StartsWithTyped(std::string_view name, std::string_view typed);

// The prefix being typed into one list. Text that comes within the pause of
// the text before adds to the prefix; after a longer pause the prefix starts
// again with it.
class TypeAhead {
public:
    // Adds text typed at nowMs (a steady clock, in milliseconds), with the
    // pause that ends a prefix (the system's double-click time on Windows,
    // Qt's keyboardInputInterval on Linux); returns the whole prefix sought.
    const std::string& Add(std::string_view text, std::int64_t nowMs, std::int64_t pauseMs);
    // Starts again: the next text begins a new prefix.
    void Clear() { prefix_.clear(); }
    const std::string& Prefix() const { return prefix_; }

private:
    std::string prefix_;
    std::int64_t lastMs_ = 0;
};

}  // namespace velmoric::facts
