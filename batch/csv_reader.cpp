#include "csv_reader.h"

#include <algorithm>
#include <utility>

namespace velmoric::batch {

bool CsvRecord::Blank() const {
    return std::all_of(fields.begin(), fields.end(), [](const std::string& field) { return field.empty(); });
}

bool CsvReader::Refill() {
    while (at_ == piece_.size()) {
        if (ended_ || !source_.Next(piece_)) {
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
    if (at_ == piece_.size() && !Refill()) return -1;
    return static_cast<unsigned char>(piece_[at_++]);
}

bool CsvReader::Take(char c) {
    if (at_ == piece_.size() && !Refill()) return false;
    if (piece_[at_] != c) return false;
    ++at_;
    return true;
}

// The separators and quotes are ASCII, so the UTF-8 text is read byte by
// byte: no byte of a longer character is one of them.
bool CsvReader::Next(CsvRecord& record) {
    record.fields.clear();
    record.unclosedQuote = false;
    int c = Get();
    if (c < 0) return false;
    record.row = row_++;
    std::string field;
    for (;;) {
        // c is the first character of a field, or -1 at the end.
        if (c == '"') {
            for (;;) {
                c = Get();
                if (c < 0) {
                    record.unclosedQuote = true;
                    record.fields.push_back(std::move(field));
                    return true;
                }
                if (c == '"') {
                    if (Take('"')) {
                        field += '"';
                        continue;
                    }
                    c = Get();
                    break;
                }
                field += static_cast<char>(c);
            }
            // Text after the closing quote belongs to the field, as Excel
            // reads it.
        }
        while (c >= 0 && c != ',' && c != '\r' && c != '\n') {
            field += static_cast<char>(c);
            c = Get();
        }
        record.fields.push_back(std::move(field));
        field.clear();
        if (c == ',') {
            c = Get();
            continue;
        }
        if (c == '\r') Take('\n');
        return true;
    }
}

}  // namespace velmoric::batch
