#include "batch/results_list.h"

#include <initializer_list>

#include "batch/batch_texts.h"
#include "core/blank.h"
#include "batch/console.h"
#include "core/dxf_writer.h"
#include "core/number.h"

namespace velmoric::batch {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number as the spreadsheet shows it in its General format, so that it
// reads back as written: an optional minus, no leading zero, no trailing
// zero after the point, at most 11 characters (longer ones are shown with
// an exponent).
bool ReadsBackAsWritten(std::string_view text) {
    if (text.empty() || text.size() > 11) return false;
    std::string_view digits = text;
    if (digits.front() == '-') digits.remove_prefix(1);
    const std::size_t point = digits.find('.');
    const std::string_view whole = digits.substr(0, point);
    if (whole.empty() || (whole.size() > 1 && whole.front() == '0')) return false;
    for (const char c : whole) {
        if (!IsDigit(c)) return false;
    }
    if (point == std::string_view::npos) return text != "-0";
    const std::string_view fraction = digits.substr(point + 1);
    if (fraction.empty() || fraction.back() == '0') return false;
    for (const char c : fraction) {
        if (!IsDigit(c)) return false;
    }
    return true;
}

bool StartsWithAny(std::string_view text, std::initializer_list<std::string_view> starts) {
    for (const std::string_view start : starts) {
        if (text.starts_with(start)) return true;
    }
    return false;
}

// Whether the text holds a digit, ASCII or full-width (EF BC 90 to 99).
bool HoldsDigit(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (IsDigit(text[at])) return true;
        if (text.substr(at, 2) == "\xEF\xBC" && at + 2 < text.size() &&
            static_cast<unsigned char>(text[at + 2]) >= 0x90 && static_cast<unsigned char>(text[at + 2]) <= 0x99) {
            return true;
        }
    }
    return false;
}

// Whether a spreadsheet opening the file would make the text something
// else: a number in its own form (0123 is 123, 1E3 is 1000, a long part
// number loses its last digits), a date or a time (1-2, 3/4, 12:30,
// Jan-2, H30.1.1, 令和1年), a truth value or an error value. Full-width
// digits and signs count, as Japanese Excel reads them.
// The characters of a UTF-8 text.
std::size_t Characters(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// The longest text that a spreadsheet's formula holds as a string.
constexpr std::size_t kMostFormulaText = 255;

bool WouldBeRetyped(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    const std::string_view shown = text.substr(first);
    if (ReadsBackAsWritten(shown)) return false;
    // No number or date runs this long, and a formula's text may hold no
    // more than 255 characters: a longer text goes as it is.
    if (Characters(shown) > kMostFormulaText) return false;
    const char c = shown.front();
    // A digit, either width, begins a number, a date or a time.
    if (IsDigit(c) || (shown.size() >= 3 && shown.starts_with("\xEF\xBC") &&
                       static_cast<unsigned char>(shown[2]) >= 0x90 && static_cast<unsigned char>(shown[2]) <= 0x99)) {
        return true;
    }
    // So do a sign, a point, a bracket or a currency before digits
    // (+3, -0.50, .5, (5), $5, ￥5, ＋３), either width.
    const bool numberStart = c == '+' || c == '-' || c == '.' || c == '(' || c == '$' ||
                             StartsWithAny(shown, {"\xEF\xBC\x8B", "\xEF\xBC\x8D", "\xEF\xBC\x8E", "\xEF\xBC\x88",
                                                   "\xEF\xBF\xA5", "\xC2\xA5", "\xC2\xA3", "\xE2\x82\xAC"});
    if (numberStart && HoldsDigit(shown)) return true;
    // An error value (#N/A, #DIV/0!, #VALUE!).
    if (c == '#' && (shown.back() == '!' || shown == "#N/A")) return true;
    std::string upper(shown.substr(0, 5));
    for (char& letter : upper) {
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    }
    if (shown.size() <= 5 && (upper == "TRUE" || upper == "FALSE")) return true;
    if (!HoldsDigit(shown)) return false;
    // A month's name or a Japanese era before digits.
    if (StartsWithAny(upper, {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"})) {
        return true;
    }
    if (shown.size() >= 2 && std::string_view("MTSHR").find(upper[0]) != std::string_view::npos &&
        IsDigit(shown[1])) {
        return true;
    }
    return StartsWithAny(shown, {"明治", "大正", "昭和", "平成", "令和"});
}

// Whether Excel would run the text as a formula: it starts with = + - @
// (or their full-width forms, which Japanese Excel takes as them), a tab or
// a carriage return.
bool LooksLikeFormula(std::string_view text) {
    if (text.empty()) return false;
    const char first = text.front();
    return first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' || first == '\r' ||
           StartsWithAny(text, {"\xEF\xBC\x9D", "\xEF\xBC\x8B", "\xEF\xBC\x8D", "\xEF\xBC\xA0"});
}

// A field in quotes, its quotes doubled.
std::string Quoted(std::string_view field) {
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

}  // namespace

std::string CsvField(std::string_view text) {
    // Tabs and line breaks stay: Excel keeps them in a quoted cell.
    std::string field = Visible(text, "\t\r\n");
    if (ReadsBackAsWritten(field)) return field;
    if (WouldBeRetyped(field)) {
        // ="0123": a formula whose value is the text, which Excel and
        // LibreOffice show as written; the list reader reads it back as the
        // text. Its own quotes doubled inside the formula's string.
        std::string formula = "=";
        formula += Quoted(field);
        return Quoted(formula);
    }
    if (LooksLikeFormula(field)) field.insert(0, 1, '\'');
    bool quote = !field.empty() && (field.front() == ' ' || field.back() == ' ');
    if (field.find_first_of(",\"\r\n\t") != std::string::npos) quote = true;
    return quote ? Quoted(field) : field;
}

bool ResultsList::Begin(std::string_view utf8Path, const std::vector<std::string>& extraNames) {
    extraColumns_ = extraNames.size();
    if (!file_.Create(utf8Path)) return false;
    file_.Write("\xEF\xBB\xBF");
    std::vector<std::string_view> names(std::begin(texts::kResultsColumns), std::end(texts::kResultsColumns));
    WriteRow(names, &extraNames);
    return !file_.Failed();
}

void ResultsList::Add(const RowResult& row) {
    if (dropped_) return;
    ++rows_;
    // The row's number and the blank's sizes are numbers, the drawing's
    // own digits: they stay numbers.
    line_ = texts::Number(row.row);
    for (const std::string_view text : {row.name, row.drawing}) line_.append(",").append(CsvField(text));
    for (const std::string* size : {&row.blank.inner, &row.blank.outer, &row.blank.quantity}) {
        line_.append(",").append(*size);
    }
    line_.append(",").append(CsvField(row.result));
    EndRow(row.extraCells);
}

void ResultsList::AddNote(std::string_view text) {
    if (dropped_) return;
    line_ = ",,,,,,";
    line_.append(CsvField(text));
    EndRow(nullptr);
}

void ResultsList::WriteRow(const std::vector<std::string_view>& fields, const std::vector<std::string>* extra) {
    line_.clear();
    for (const std::string_view field : fields) {
        if (!line_.empty()) line_ += ',';
        line_ += CsvField(field);
    }
    EndRow(extra);
}

void ResultsList::EndRow(const std::vector<std::string>* extra) {
    // A row shorter than the list's header has its last cells empty.
    for (std::size_t column = 0; column < extraColumns_; ++column) {
        line_ += ',';
        if (extra != nullptr && column < extra->size()) line_ += CsvField((*extra)[column]);
    }
    line_ += "\r\n";
    file_.Write(line_);
}

bool ResultsList::Finish() { return !dropped_ && file_.Commit(); }

void ResultsList::Drop() {
    dropped_ = true;
    file_.Discard();
}

}  // namespace velmoric::batch
