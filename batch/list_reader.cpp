#include "list_reader.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "batch_texts.h"
#include "cell_number.h"
#include "list_texts.h"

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

bool ListReader::Replay::Next(std::string& piece) {
    if (!start.empty()) {
        piece = std::move(start);
        start = std::string();
        return true;
    }
    if (restEnded || rest == nullptr) return false;
    restEnded = !rest->Next(piece);
    return !restEnded;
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

bool ListReader::Start(TextSource& text, std::string_view where) {
    where_ = std::string(where);
    problem_.clear();
    skipped_.clear();
    reader_.reset();
    replay_ = Replay();
    replay_.rest = &text;
    // The header is looked for in the first rows' text, held for a moment:
    // a block, or more where the first 20 rows are longer, up to twice the
    // longest row.
    const std::size_t most = 2 * mostRowBytes_;
    std::size_t hold = std::min<std::size_t>(64 * 1024, most);
    HeaderSearch search;
    for (;;) {
        for (std::string piece; !replay_.restEnded && replay_.start.size() < hold;) {
            if (text.Next(piece)) {
                replay_.start += piece;
            } else {
                replay_.restEnded = true;
            }
        }
        // The first hold bytes only, however the pieces fell.
        const bool ended = replay_.restEnded && replay_.start.size() <= hold;
        search = SearchHeader(std::string_view(replay_.start).substr(0, hold), ended);
        if (!search.cut || ended || hold >= most) break;
        hold = std::min(2 * hold, most);
    }
    return TakeHeader(search);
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

bool ListReader::TakeHeader(const HeaderSearch& search) {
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
    reader_ = std::make_unique<CsvReader>(replay_, separator_, mostRowBytes_);
    CsvRecord record;
    bool titles = false;
    while (reader_->Next(record) && record.row < headerRow_) titles = titles || !record.Blank();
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
            if (reader_->Stopped() == CsvReader::Stop::Nul) return Stop(texts::NulInRow(reader_->StoppedRow()));
            if (reader_->Stopped() == CsvReader::Stop::TooLong) return Stop(texts::RowTooLong(reader_->StoppedRow()));
            if (file_.Failed()) problem_ = file_.Reason();
            reader_.reset();
            return false;
        }
    } while (record.Blank());

    const std::vector<std::string> cells = Cells(record.fields);
    row.row = record.row;
    for (std::size_t box = 0; box < row.boxes.size(); ++box) row.boxes[box] = CellAt(cells, columns_.column[box]);
    row.extra.clear();
    for (const std::size_t column : extraColumns_) row.extra.push_back(CellAt(cells, column));
    row.refusal = Refusal(record, cells);
    return true;
}

std::string ListReader::Refusal(const CsvRecord& record, const std::vector<std::string>& cells) const {
    if (record.unclosedQuote) return std::string(texts::kUnclosedQuote);
    for (std::size_t column = width_; column < cells.size(); ++column) {
        if (!cells[column].empty()) return texts::NotLiningUp(column + 1, cells[column]);
    }
    // In the window's order: the name, then the dimensions.
    constexpr Box kOrder[] = {Box::FileName, Box::SmallDiameter, Box::LargeDiameter, Box::Pitch, Box::BladeLength};
    for (const Box box : kOrder) {
        const std::size_t column = columns_.ColumnOf(box);
        const std::string& cell = CellAt(cells, column);
        const std::string& name = names_[column];
        if (cell.find_first_of("\r\n") != std::string::npos) return texts::LineBreakInCell(texts::Visible(name), cell);
        if (box == Box::FileName) continue;
        const CellNumber number = ReadCellNumber(cell);
        if (number.kind == CellNumber::Kind::NotNumber) {
            return texts::NotANumber(texts::Visible(name), cell, number.thousands, number.exponent, separator_ == ';');
        }
    }
    return {};
}

}  // namespace velmoric::batch
