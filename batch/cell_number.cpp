/*
 * Decides whether a dimension cell is wholly one number and gives that number in ASCII; for any
 * other cell it notes a thousands separator or an exponent so advice can be given. Characters is a
 * cursor over the cell's UTF-8 text that can look one or two characters ahead without moving.
 * ReadCellNumber skips blanks, an optional sign, digits with at most one point, then blanks and an
 * "mm" unit; anything left over makes the cell NotNumber, and Explain then scans the whole cell
 * again. HoldsDecimalComma and HoldsPoint each run their own cursor over the cell.
 */
#include "batch/cell_number.h"

#include "core/number.h"
#include "core/utf8.h"

namespace velmoric::batch {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsM(char32_t c) { return c == U'm' || c == U'M' || c == U'\uFF4D' || c == U'\uFF2D'; }
bool IsComma(char32_t c) { return c == U',' || c == U'\uFF0C'; }
bool IsE(char32_t c) { return c == U'e' || c == U'E' || c == U'\uFF45' || c == U'\uFF25'; }

// The cell's characters, so that the rule can look one ahead.
class Characters {
public:
    explicit Characters(std::string_view text) : text_(text) {}
    bool More() const { return pos_ < text_.size(); }
    char32_t Peek() const {
        std::size_t at = pos_;
        return NextCharacter(text_, at);
    }
    // Gives U'\0' when there is no second character, so a check for a second "m" or a following
    // digit fails.
    char32_t PeekSecond() const {
        std::size_t at = pos_;
        NextCharacter(text_, at);
        return at < text_.size() ? NextCharacter(text_, at) : U'\0';
    }
    void Skip() { NextCharacter(text_, pos_); }
    void SkipBlanks() {
        while (More() && IsNumberBlank(Peek())) Skip();
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// What kind of text a cell that is not a number is, for the advice.
void Explain(std::string_view cell, CellNumber& result) {
    Characters c(cell);
    bool afterDigit = false;
    while (c.More()) {
        const char32_t now = c.Peek();
        const char32_t next = c.PeekSecond();
        // Looks at the character after now. For "3,000", at the comma afterDigit comes from '3'
        // and next is '0', so thousands is set.
        const bool nextDigit = IsDigit(NumberCharacter(next));
        // "3,000", "３，０００" and "3 000".
        if (afterDigit && (IsComma(now) || IsNumberBlank(now)) && nextDigit) result.thousands = true;
        if (afterDigit && IsE(now) && (nextDigit || NumberCharacter(next) == '+' || NumberCharacter(next) == '-')) {
            result.exponent = true;
        }
        // Set after the checks, so it always describes the character before now. For "1.5E+3", at
        // 'E' it comes from '5' and next is '+', so exponent is set.
        afterDigit = IsDigit(NumberCharacter(now));
        c.Skip();
    }
}

// Skips "mm" and the blanks after it, where they are there.
void SkipUnit(Characters& c) {
    // Both characters must be m; a lone "m" is not skipped, so the cell's text is not used up.
    if (c.More() && IsM(c.Peek()) && IsM(c.PeekSecond())) {
        c.Skip();
        c.Skip();
        c.SkipBlanks();
    }
}

// Digits; how many.
std::size_t SkipDigits(Characters& c) {
    std::size_t count = 0;
    for (; c.More() && IsDigit(NumberCharacter(c.Peek())); c.Skip()) ++count;
    return count;
}

}  // namespace

bool HoldsDecimalComma(std::string_view cell) {
    Characters c(cell);
    c.SkipBlanks();
    if (c.More() && (NumberCharacter(c.Peek()) == '+' || NumberCharacter(c.Peek()) == '-')) c.Skip();
    if (SkipDigits(c) == 0) return false;
    bool grouped = false;
    while (c.More() && NumberCharacter(c.Peek()) == '.') {
        c.Skip();
        // Each point must group exactly three digits: "1.234,5" passes and "1.23,5" does not.
        if (SkipDigits(c) != 3) return false;
        grouped = true;
    }
    if (!c.More() || !IsComma(c.Peek())) return false;
    c.Skip();
    const std::size_t decimals = SkipDigits(c);
    if (decimals == 0) return false;
    c.SkipBlanks();
    SkipUnit(c);
    // "3,000" has three decimals and no point, so it returns false; "76,3" and "1.234,567" return
    // true.
    return !c.More() && (grouped || decimals != 3);
}

bool HoldsPoint(std::string_view cell) {
    Characters c(cell);
    for (; c.More(); c.Skip()) {
        if (NumberCharacter(c.Peek()) == '.') return true;
    }
    return false;
}

CellNumber ReadCellNumber(std::string_view cell) {
    CellNumber result;
    Characters c(cell);
    c.SkipBlanks();
    // A cell of blanks only stays Empty, with ascii empty.
    if (!c.More()) return result;

    result.kind = CellNumber::Kind::NotNumber;
    if (const char sign = NumberCharacter(c.Peek()); sign == '+' || sign == '-') {
        // A '+' is read but not kept; only '-' goes into ascii.
        if (sign == '-') result.ascii += '-';
        c.Skip();
    }
    bool digits = false;
    bool point = false;
    for (; c.More(); c.Skip()) {
        const char ascii = NumberCharacter(c.Peek());
        if (IsDigit(ascii)) {
            digits = true;
        } else if (ascii == '.' && !point) {
            point = true;
        } else {
            break;
        }
        result.ascii += ascii;
    }
    c.SkipBlanks();
    SkipUnit(c);
    // "-" or "." alone has no digits and is NotNumber; ".5" and "1." are Numbers.
    if (!digits || c.More()) {
        // Explain scans the whole cell from its start, not from where the reading stopped.
        result.ascii.clear();
        Explain(cell, result);
        return result;
    }
    result.kind = CellNumber::Kind::Number;
    return result;
}

}  // namespace velmoric::batch
