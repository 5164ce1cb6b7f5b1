#include "results_list.h"

#include <optional>

#include "batch_texts.h"
#include "blank.h"
#include "console.h"
#include "dxf_writer.h"
#include "number.h"

namespace velmoric::batch {

namespace {

std::string Trimmed(std::string text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// A sign, digits and at most one decimal point with digits: what Excel
// reads as a number and never as a formula.
bool IsPlainNumber(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    std::size_t digits = 0;
    bool point = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits > 0 && text.back() != '.';
}

}  // namespace

BlankSizes BlankSizesOf(std::string_view small, std::string_view large, std::string_view pitch,
                        std::string_view length) {
    const std::optional<double> values[] = {ReadLeadingNumber(small), ReadLeadingNumber(large),
                                            ReadLeadingNumber(pitch), ReadLeadingNumber(length)};
    for (const std::optional<double>& value : values) {
        if (!value || *value == 0) return {};
    }
    const std::optional<BlankDrawing> blank = ComputeBlankDrawing({*values[0], *values[1], *values[2], *values[3]});
    if (!blank) return {};
    return {Trimmed(FormatNumber(blank->PlumeDiameter1)), Trimmed(FormatNumber(blank->PlumeDiameter2)),
            Trimmed(FormatNumber(blank->PlumeQuantity))};
}

std::string CsvField(std::string_view text) {
    // Tabs and line breaks stay: Excel keeps them in a quoted cell.
    std::string field = Visible(text, "\t\r\n");
    bool quote = false;
    if (!field.empty()) {
        const char first = field.front();
        if ((first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' || first == '\r') &&
            !IsPlainNumber(field)) {
            field.insert(0, 1, '\'');
        }
        quote = field.front() == ' ' || field.back() == ' ';
    }
    if (field.find_first_of(",\"\r\n\t") != std::string::npos) quote = true;
    if (!quote) return field;
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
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
    const std::string number = texts::Number(row.row);
    WriteRow({number, row.name, row.drawing, row.blank.inner, row.blank.outer, row.blank.quantity, row.result},
             row.extraCells);
}

void ResultsList::WriteRow(const std::vector<std::string_view>& fields, const std::vector<std::string>* extra) {
    line_.clear();
    for (const std::string_view field : fields) {
        if (!line_.empty()) line_ += ',';
        line_ += CsvField(field);
    }
    // A row shorter than the list's header has its last cells empty.
    for (std::size_t column = 0; column < extraColumns_; ++column) {
        line_ += ',';
        if (extra != nullptr && column < extra->size()) line_ += CsvField((*extra)[column]);
    }
    line_ += "\r\n";
    file_.Write(line_);
}

bool ResultsList::Finish() { return file_.Commit(); }

}  // namespace velmoric::batch
