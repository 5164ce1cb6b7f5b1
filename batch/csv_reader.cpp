#include "batch/csv_reader.h"

#include <algorithm>
#include <utility>

namespace velmoric::batch {

bool CsvRecord::Blank() const {
    return std::all_of(fields.begin(), fields.end(), [](const std::string& field) { return field.empty(); });
}

bool CsvReader::Refill() {
    while (at_ == piece_.size()) {
        if (ended_ || !source_.Next(piece_)) {
            if (!ended_ && source_.Failed()) {
                stop_ = Stop::SourceFailed;
                stoppedRow_ = row_ - 1;
            }
            ended_ = true;
            piece_.clear();
            at_ = 0;
            return false;
        }
        at_ = 0;
    }
    return true;
}

int CsvReader::Get() {
    if (stop_ != Stop::None || (at_ == piece_.size() && !Refill())) return -1;
    const auto c = static_cast<unsigned char>(piece_[at_++]);
    if (c == 0 || ++rowBytes_ > mostRowBytes_) {
        stop_ = c == 0 ? Stop::Nul : Stop::TooLong;
        stoppedRow_ = row_ - 1;
        ended_ = true;
        return -1;
    }
    lineEnded_ = c == '\r' || (c == '\n' && !afterCr_);
    afterCr_ = c == '\r';
    lastWasLf_ = c == '\n';
    if (lineEnded_) ++line_;
    return c;
}

void CsvReader::QuotedLineEnded(CsvRecord& record, std::size_t line) {
    // The row's own first line is the row's: only the lines after it count.
    if (line > record.firstLine) record.quotedSeparators = std::max(record.quotedSeparators, quotedSeparators_);
    quotedSeparators_ = 0;
}

bool CsvReader::Take(char c) {
    if (stop_ != Stop::None || (at_ == piece_.size() && !Refill())) return false;
    if (piece_[at_] != c) return false;
    return Get() >= 0;
}

// The separators and quotes are ASCII, so the UTF-8 text is read byte by
// byte: no byte of a longer character is one of them.
bool CsvReader::Next(CsvRecord& record) {
    record.fields.clear();
    record.unclosedQuote = false;
    record.quotedSeparators = 0;
    record.textAfterQuote = false;
    rowBytes_ = 0;
    ++row_;
    record.firstLine = line_;
    int c = Get();
    if (c < 0) {
        --row_;
        return false;
    }
    record.row = row_ - 1;
    std::string field;
    for (;;) {
        // c is the first character of a field, or -1 at the end.
        if (c == '"') {
            quotedSeparators_ = 0;
            for (;;) {
                c = Get();
                if (c < 0) {
                    if (stop_ != Stop::None) return false;
                    record.unclosedQuote = true;
                    record.fields.push_back(std::move(field));
                    record.lastLine = afterCr_ || lastWasLf_ ? line_ - 1 : line_;
                    QuotedLineEnded(record, line_);
                    return true;
                }
                if (c == '"') {
                    if (Take('"')) {
                        field += '"';
                        continue;
                    }
                    QuotedLineEnded(record, line_);
                    c = Get();
                    break;
                }
                if (c == separator_) ++quotedSeparators_;
                if (lineEnded_) QuotedLineEnded(record, line_ - 1);
                field += static_cast<char>(c);
            }
            // Text after the closing quote belongs to the field, as Excel
            // reads it; the row is refused for it.
            if (c >= 0 && c != separator_ && c != '\r' && c != '\n') record.textAfterQuote = true;
        }
        while (c >= 0 && c != separator_ && c != '\r' && c != '\n') {
            field += static_cast<char>(c);
            c = Get();
        }
        if (stop_ != Stop::None) return false;
        record.fields.push_back(std::move(field));
        field.clear();
        if (c == separator_) {
            c = Get();
            continue;
        }
        record.lastLine = lineEnded_ ? line_ - 1 : line_;
        if (c == '\r') Take('\n');
        return stop_ == Stop::None;
    }
}

}  // namespace velmoric::batch
