// Type-ahead: the folding of names and typed text, and the typed prefix.
#include "ui/facts/type_ahead.h"

#include "core/utf8.h"

namespace velmoric::facts {

namespace {

// Full-width katakana for the half-width ones U+FF66-U+FF9D, in their order:
// ｦ ｧ ｨ ｩ ｪ ｫ ｬ ｭ ｮ ｯ ｰ ｱ … ﾝ.
constexpr char16_t kFullKatakana[] = u"ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン";

// The voiced (U+309B) and semi-voiced (U+309C) forms of a full-width kana,
// or 0 where it has none.
char32_t Voiced(char32_t kana) {
    // カ to ト and ハ to ホ take the voiced mark as the next code point; ウ is
    // the one kana outside those rows that takes it.
    const bool kaToTo = kana >= U'カ' && kana <= U'ト';
    const bool haToHo = kana >= U'ハ' && kana <= U'ホ';
    if (kana == U'ウ') return U'ヴ';
    if (kaToTo) {
        // In カ to チ every other code point is plain; ッ breaks the pattern
        // from ツ on.
        if (kana <= U'チ') return (kana - U'カ') % 2 == 0 ? kana + 1 : 0;
        if (kana < U'ツ') return 0;
        return (kana - U'ツ') % 2 == 0 ? kana + 1 : 0;
    }
    if (haToHo) return (kana - U'ハ') % 3 == 0 ? kana + 1 : 0;
    return 0;
}

char32_t SemiVoiced(char32_t kana) {
    if (kana >= U'ハ' && kana <= U'ホ' && (kana - U'ハ') % 3 == 0) return kana + 2;
    return 0;
}

// The text folded for matching, one character a code point.
std::u32string Fold(std::string_view text) {
    std::u32string folded;
    folded.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = NextCharacter(text, pos);
        if (c >= 0xFF01 && c <= 0xFF5E) c = c - 0xFF01 + 0x21;
        if (c == 0x3000) c = U' ';
        if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
        if (c >= 0xFF66 && c <= 0xFF9D) c = kFullKatakana[c - 0xFF66];
        if (c == 0xFF9E || c == 0xFF9F || c == 0x309B || c == 0x309C) {
            const bool voiced = c == 0xFF9E || c == 0x309B;
            const char32_t joined = folded.empty() ? 0 : (voiced ? Voiced(folded.back()) : SemiVoiced(folded.back()));
            if (joined != 0) {
                folded.back() = joined;
                continue;
            }
            c = voiced ? 0x309B : 0x309C;
        }
        folded += c;
    }
    return folded;
}

}  // namespace

bool StartsWithTyped(std::string_view name, std::string_view typed) {
    const std::u32string prefix = Fold(typed);
    return !prefix.empty() && Fold(name).starts_with(prefix);
}

const std::string& TypeAhead::Add(std::string_view text, std::int64_t nowMs, std::int64_t pauseMs) {
    if (prefix_.empty() || nowMs - lastMs_ > pauseMs || nowMs < lastMs_) prefix_.clear();
    prefix_ += text;
    lastMs_ = nowMs;
    return prefix_;
}

}  // namespace velmoric::facts
