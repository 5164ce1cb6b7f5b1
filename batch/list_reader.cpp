#include "batch/list_reader.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "batch/batch_texts.h"
#include "batch/cell_number.h"
#include "batch/list_texts.h"

namespace velmoric::batch {

namespace {

// The separators a list may use, the usual one first: it wins a tie.
constexpr char kSeparators[] = {',', '\t', ';'};
constexpr std::size_t kColumns = std::size(kColumnNames);

// The whole of a text as one piece.
class Whole final : public TextSource {
public:
    explicit Whole(std::string_view text) : text_(text) {}
    bool Next(std::string& piece) override {
        if (given_ || text_.empty()) return false;
        given_ = true;
        piece.assign(text_);
        return true;
    }
    bool Restart() override {
        given_ = false;
        return true;
    }

private:
    std::string_view text_;
    bool given_ = false;
};

std::vector<std::string> Cells(std::vector<std::string>& fields) {
    std::vector<std::string> cells;
    cells.reserve(fields.size());
    for (std::string& field : fields) cells.push_back(CellText(std::move(field)));
    return cells;
}

// A dimension written with a decimal comma and no point ("12,5", "76,3",
// "114,30"): in a list from a decimal-comma system, that number. A comma
// before exactly three digits is not one (HoldsDecimalComma).
bool IsDecimalCommaNumber(std::string_view cell) { return HoldsDecimalComma(cell) && !HoldsPoint(cell); }

// The cell with its decimal comma (half- or full-width) made a point.
std::string WithDecimalPoint(std::string_view cell) {
    std::string text(cell);
    if (const std::size_t comma = text.find(','); comma != std::string::npos) return text.replace(comma, 1, ".");
    if (const std::size_t wide = text.find("\xEF\xBC\x8C"); wide != std::string::npos) return text.replace(wide, 3, ".");
    return text;
}

const std::string& CellAt(const std::vector<std::string>& cells, std::size_t column) {
    static const std::string kEmpty;
    return column < cells.size() ? cells[column] : kEmpty;
}

}  // namespace

std::string CellText(std::string field) {
    if (field.size() >= 3 && field.starts_with("=\"") && field.ends_with('"') &&
        field.find('"', 2) == field.size() - 1) {
        return field.substr(2, field.size() - 3);
    }
    return field;
}

bool ListReader::Stop(std::string message) {
    problem_ = std::move(message);
    if (!where_.empty()) problem_.append(" ").append(where_);
    return false;
}

bool ListReader::Open(std::string_view utf8Path) {
    if (!file_.Open(utf8Path)) {
        problem_ = file_.Reason();
        return false;
    }
    const bool started = Start(file_, utf8Path);
    if (file_.Failed()) {
        problem_ = file_.Reason();
        return false;
    }
    return started;
}

bool ListReader::StopRows(const CsvReader& reader, TextSource& text) {
    std::string why;
    switch (reader.Stopped()) {
        case CsvReader::Stop::None:
            return false;
        case CsvReader::Stop::Nul:
            why = texts::NulInRow(reader.StoppedRow());
            break;
        case CsvReader::Stop::TooLong:
            why = texts::RowTooLong(reader.StoppedRow());
            break;
        case CsvReader::Stop::SourceFailed:
            why = texts::StoppedAtRow(reader.StoppedRow(), text.Why());
            break;
    }
    stop_ = {reader.StoppedRow(), why};
    return Stop(std::move(why));
}

bool ListReader::Start(TextSource& text, std::string_view where) {
    where_ = std::string(where);
    problem_.clear();
    skipped_.clear();
    stop_ = {};
    decimalComma_ = false;
    decimalCommaWhy_.clear();
    reader_.reset();
    text_ = &text;
    // The header is looked for in the first rows' text, held for a moment:
    // a block, or more where the first 20 rows are longer, up to twice the
    // longest row.
    const std::size_t most = 2 * mostRowBytes_;
    std::size_t hold = std::min<std::size_t>(64 * 1024, most);
    std::string start;
    bool textEnded = false;
    HeaderSearch search;
    for (;;) {
        for (std::string piece; !textEnded && start.size() < hold;) {
            if (text.Next(piece)) {
                start += piece;
            } else {
                textEnded = true;
            }
        }
        if (text.Failed()) return Stop(text.Why());
        // The first hold bytes only, however the pieces fell.
        const bool ended = textEnded && start.size() <= hold;
        search = SearchHeader(std::string_view(start).substr(0, hold), ended);
        if (!search.cut || ended || hold >= most) break;
        hold = std::min(2 * hold, most);
    }
    if (search.found.row != 0 && !DecideDecimalComma(text, search.found)) return false;
    if (search.found.row != 0 && !text.Restart()) return Stop(text.Why());
    return TakeHeader(text, search);
}

// Over the whole list as it is now, before any row is given: one row never
// changes how another is read. The reading stops at the first decimal
// comma, and at a damaged row, where the rows stop too.
bool ListReader::DecideDecimalComma(TextSource& text, const NamesRow& names) {
    decimalComma_ = names.separator == ';';
    if (decimalComma_) {
        decimalCommaWhy_ = texts::kSemicolonList;
        return true;
    }
    if (!text.Restart()) return Stop(text.Why());
    constexpr Box kDimensions[] = {Box::SmallDiameter, Box::LargeDiameter, Box::Pitch, Box::BladeLength};
    CsvReader scan(text, names.separator, mostRowBytes_);
    std::vector<std::string> header;
    for (CsvRecord record; !decimalComma_ && scan.Next(record);) {
        if (record.row == names.row) header = Cells(record.fields);
        if (record.row <= names.row) continue;
        for (const Box box : kDimensions) {
            const std::size_t column = names.match.ColumnOf(box);
            if (column >= record.fields.size()) continue;
            const std::string cell = CellText(record.fields[column]);
            if (!HoldsDecimalComma(cell)) continue;
            decimalComma_ = true;
            decimalCommaWhy_ = texts::DecimalCommaCell(record.row, texts::CellShown(CellAt(header, column)), cell);
            break;
        }
    }
    if (scan.Stopped() == CsvReader::Stop::SourceFailed) return Stop(text.Why());
    return true;
}

ListReader::HeaderSearch ListReader::SearchHeader(std::string_view text, bool ended) const {
    HeaderSearch search;
    for (const char separator : kSeparators) {
        Whole whole(text);
        CsvReader reader(whole, separator, mostRowBytes_);
        CsvRecord record;
        CsvRecord next;
        for (bool have = reader.Next(record); have && record.row <= kHeaderRows; std::swap(record, next)) {
            const bool haveNext = reader.Next(next);
            // A row that the held text cuts short is not looked at.
            if (!haveNext && !ended && reader.Stopped() == CsvReader::Stop::None) {
                search.cut = true;
                break;
            }
            if (!record.Blank()) {
                if (separator == kSeparators[0]) search.text = true;
                NamesRow candidate{record.row, separator, MatchHeader(Cells(record.fields))};
                if (candidate.match.Complete()) {
                    if (search.found.row == 0 || candidate.row < search.found.row) search.found = std::move(candidate);
                    break;
                }
                // Only a row that names a column comes close.
                const bool namesOne = candidate.match.missing.size() < kColumns;
                NamesRow& closest = search.closest;
                if (namesOne && (closest.row == 0 || candidate.Shortfall() < closest.Shortfall() ||
                                 (candidate.Shortfall() == closest.Shortfall() && candidate.row < closest.row))) {
                    closest = std::move(candidate);
                }
            }
            have = haveNext;
        }
        if (reader.Stopped() != CsvReader::Stop::None &&
            (search.stop == CsvReader::Stop::None || reader.StoppedRow() < search.stopRow)) {
            search.stop = reader.Stopped();
            search.stopRow = reader.StoppedRow();
        }
    }
    return search;
}

bool ListReader::TakeHeader(TextSource& text, const HeaderSearch& search) {
    const NamesRow& found = search.found;
    const NamesRow& closest = search.closest;
    if (found.row == 0) {
        if (search.stop != CsvReader::Stop::None && (closest.row == 0 || search.stopRow <= kHeaderRows)) {
            return Stop(search.stop == CsvReader::Stop::Nul ? texts::NulInRow(search.stopRow)
                                                            : texts::RowTooLong(search.stopRow));
        }
        if (!search.text) return Stop(std::string(texts::kNoHeader));
        if (closest.row == 0) return Stop(texts::NoHeaderRow(kHeaderRows));
        std::string message = texts::NoHeaderRow(kHeaderRows);
        if (!closest.match.missing.empty()) {
            message += texts::ClosestLacks(closest.row, ColumnList(closest.match.missing));
        } else {
            message += texts::ClosestRepeats(closest.row, ColumnList(closest.match.repeated));
        }
        return Stop(std::move(message));
    }

    // The rows up to the header once more, now for good.
    separator_ = found.separator;
    headerRow_ = found.row;
    columns_ = found.match;
    reader_ = std::make_unique<CsvReader>(text, separator_, mostRowBytes_);
    CsvRecord record;
    bool titles = false;
    while (reader_->Next(record) && record.row < headerRow_) titles = titles || !record.Blank();
    if (text.Failed()) return Stop(text.Why());
    if (record.row != headerRow_) return Stop(std::string(texts::kNoHeader));
    if (titles) skipped_ = texts::SkippedRows(1, headerRow_ - 1);
    width_ = record.fields.size();
    names_ = Cells(record.fields);
    extraColumns_.clear();
    extraNames_.clear();
    for (std::size_t column = 0; column < width_; ++column) {
        if (std::find(columns_.column.begin(), columns_.column.end(), column) != columns_.column.end()) continue;
        extraColumns_.push_back(column);
        extraNames_.push_back(names_[column]);
    }
    return true;
}

bool ListReader::Next(ListRow& row) {
    CsvRecord record;
    do {
        if (!reader_ || Failed()) return false;
        if (!reader_->Next(record)) {
            StopRows(*reader_, *text_);
            reader_.reset();
            return false;
        }
    } while (record.Blank());

    const std::vector<std::string> cells = Cells(record.fields);
    row.row = record.row;
    for (std::size_t box = 0; box < row.boxes.size(); ++box) row.boxes[box] = CellAt(cells, columns_.column[box]);
    // A dimension with a decimal comma, in a list whose system writes one,
    // goes to the command as the window's box would hold it: "76,3" as
    // "76.3".
    if (decimalComma_) {
        for (std::string& box : row.boxes) {
            if (&box != &row.boxes[static_cast<std::size_t>(Box::FileName)] && IsDecimalCommaNumber(box)) {
                box = WithDecimalPoint(box);
            }
        }
    }
    row.extra.clear();
    for (const std::size_t column : extraColumns_) row.extra.push_back(CellAt(cells, column));
    row.refusal = Refusal(record, cells);
    row.firstLine = record.firstLine;
    row.lastLine = record.lastLine;
    return true;
}

std::string ListReader::Refusal(const CsvRecord& record, const std::vector<std::string>& cells) const {
    if (record.unclosedQuote) return texts::UnclosedQuote(record.firstLine, record.lastLine);
    if (record.textAfterQuote) return texts::TextAfterQuote(record.firstLine, record.lastLine);
    // A line within a quoted cell that is a row of the list itself.
    if (width_ > 1 && record.quotedSeparators >= width_ - 1) {
        return texts::RowsInQuotedCell(record.firstLine, record.lastLine);
    }
    // A spreadsheet writes every row of a sheet with as many cells as its
    // header row: a row with more is no row of that sheet (an unquoted
    // separator in a number or a name), even where the cells beyond are
    // empty.
    if (cells.size() > width_) return texts::NotLiningUp(cells.size(), width_, record.firstLine, record.lastLine);
    // In the window's order: the name, then the dimensions.
    constexpr Box kOrder[] = {Box::FileName, Box::SmallDiameter, Box::LargeDiameter, Box::Pitch, Box::BladeLength};
    for (const Box box : kOrder) {
        const std::size_t column = columns_.ColumnOf(box);
        const std::string& cell = CellAt(cells, column);
        const std::string& name = names_[column];
        if (cell.find_first_of("\r\n") != std::string::npos) return texts::LineBreakInCell(texts::CellShown(name), cell);
        if (box == Box::FileName) continue;
        if (decimalComma_ && IsDecimalCommaNumber(cell)) continue;
        const CellNumber number = ReadCellNumber(cell);
        if (number.kind == CellNumber::Kind::NotNumber) {
            return texts::NotANumber(texts::CellShown(name), cell, number.thousands, number.exponent, decimalComma_);
        }
        if (decimalComma_ && number.kind == CellNumber::Kind::Number && HoldsPoint(cell)) {
            return texts::PointInDecimalCommaList(texts::CellShown(name), cell, decimalCommaWhy_);
        }
    }
    return {};
}

}  // namespace velmoric::batch
