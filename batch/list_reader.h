// The list as the run reads it: the file opened once (list_file.h), its
// encoding, its separator and its row of column names found, and each row
// after that given as the five boxes' texts and the other columns' cells,
// or refused where drawing it would mean guessing what the shop meant.
//
// The column names: the first row among the first 20 that names all five
// columns (header.h) is the header; the rows above it, a title or two, are
// skipped and said once. The separator is the one of comma, tab and
// semicolon that splits that row into the five names.
//
// A row is refused (and not drawn) when it has more cells than the header
// row, empty ones at its end counted (the mark of an unquoted comma:
// a spreadsheet writes every row as wide as its header), when its name
// or a dimension holds a line break (a quote left open joins the next line
// to it), or when a dimension is not wholly one number (cell_number.h). A
// cell written ="0123", as shop systems keep leading zeros, is its text; a
// row shorter than the header has its missing cells empty.
//
// No line of the list vanishes: each is in a row given (drawn or refused),
// a title row said, or a cell. So a row is refused, with the lines of the
// list it covers, when a quoted cell holds a line with as many separators
// as the column names' row (rows of the list swallowed by a quote left
// open), when a quoted cell's closing quote has text after it, or when a
// quote stays open to the list's end. Where the reading stops before the
// end (a NUL, a row past the limit, the list changed or unreadable), the
// row it stopped at is said (StoppedAt()), for the results list.
//
// Numbers as the list's system wrote them: a list separated by semicolons,
// or one with a dimension cell written with a decimal comma ("76,3",
// "1.234,5") anywhere below its column names, comes from a system where the
// point groups thousands ("3.000" is three thousand there). The whole list
// is looked at before its first row is given, so that every row of it is
// read alike. In such a list a dimension with a decimal comma and no point
// ("12,5", "76,3") is that number, given to the command as "12.5"; one
// holding a point is refused, as is a comma before exactly three digits
// ("3,000") in every list.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "batch/csv_reader.h"
#include "batch/header.h"
#include "batch/list_file.h"

namespace velmoric::batch {

struct ListRow {
    // Excel's number of the row.
    std::size_t row = 0;
    // The boxes' texts, by Box's value.
    std::array<std::string, 5> boxes;
    // The cells of the other columns, in ListReader::ExtraNames()' order.
    std::vector<std::string> extra;
    // Why the row is not drawn, after its number; "" when it may be.
    std::string refusal;
    // The lines of the list's text that the row covers.
    std::size_t firstLine = 0;
    std::size_t lastLine = 0;
};

// Where the list stopped being read before its end: the row (Excel's
// number) it stopped at, which was not given, and why, without the list's
// path. Row 0: it did not stop.
struct ListStop {
    std::size_t row = 0;
    std::string reason;
};

class ListReader {
public:
    // How far the column names are looked for.
    static constexpr std::size_t kHeaderRows = 20;

    explicit ListReader(std::size_t mostRowBytes = CsvReader::kMostRowBytes) : mostRowBytes_(mostRowBytes) {}
    ListReader(const ListReader&) = delete;
    ListReader& operator=(const ListReader&) = delete;

    // Opens the list and finds its column names; false, with Problem(),
    // when the list cannot be read or has no row of column names.
    bool Open(std::string_view utf8Path);
    // The same over a text (UTF-8) that is no file; where names the list in
    // the messages. The text is read from its start more than once.
    bool Start(TextSource& text, std::string_view where = {});

    // The next row that is not blank; false at the end, and when the
    // reading stopped (Failed()).
    bool Next(ListRow& row);

    bool Failed() const { return !problem_.empty(); }
    // One line: what is wrong, and the list's path.
    const std::string& Problem() const { return problem_; }
    // Where the rows stopped before the list's end, once Next gave false.
    const ListStop& StoppedAt() const { return stop_; }
    // The list comes from a decimal-comma system.
    bool DecimalComma() const { return decimalComma_; }
    // "1–2行目: 列の名前の行ではないので読み飛ばしました", or "" when the
    // column names are in the first row.
    const std::string& SkippedNote() const { return skipped_; }

    std::size_t HeaderRow() const { return headerRow_; }
    char Separator() const { return separator_; }
    ListEncoding Encoding() const { return file_.Encoding(); }
    // At least as many as the rows of the list (of a file).
    std::size_t MostRows() const { return file_.MostRows(); }
    // The list's open file (Open), to ask what it is.
    const FileHandle& File() const { return file_.File(); }
    // The names of the columns other than the five, in the list's order.
    const std::vector<std::string>& ExtraNames() const { return extraNames_; }

private:
    // A row of names as the header search saw it.
    struct NamesRow {
        std::size_t row = 0;  // 0: none
        char separator = ',';
        HeaderMatch match;
        std::size_t Shortfall() const { return match.missing.size() + match.repeated.size(); }
    };
    struct HeaderSearch {
        NamesRow found;    // the first row that names all five
        NamesRow closest;  // else the one that came closest
        bool text = false;  // a row that is not blank
        bool cut = false;   // the held text ended within the first rows
        CsvReader::Stop stop = CsvReader::Stop::None;
        std::size_t stopRow = 0;
    };

    // Looks in text, the start of the list (all of it where ended).
    HeaderSearch SearchHeader(std::string_view text, bool ended) const;
    bool TakeHeader(TextSource& text, const HeaderSearch& search);
    // Reads the rows below the column names for a decimal comma.
    bool DecideDecimalComma(TextSource& text, const NamesRow& names);
    bool Stop(std::string message);
    // Stops where the rows stopped (a damaged row, the text failed).
    bool StopRows(const CsvReader& reader, TextSource& text);
    std::string Refusal(const CsvRecord& record, const std::vector<std::string>& cells) const;

    const std::size_t mostRowBytes_;
    ListFile file_;
    std::string where_;
    TextSource* text_ = nullptr;
    std::unique_ptr<CsvReader> reader_;
    char separator_ = ',';
    std::size_t headerRow_ = 0;
    std::size_t width_ = 0;  // the header's cells
    HeaderMatch columns_;
    std::vector<std::string> names_;  // the header's cells, as read
    std::vector<std::size_t> extraColumns_;
    std::vector<std::string> extraNames_;
    std::string skipped_;
    std::string problem_;
    ListStop stop_;
    bool decimalComma_ = false;
    std::string decimalCommaWhy_;  // for the refusal
};

// A cell's text: ="0123" as 0123, others as they are.
std::string CellText(std::string field);

}  // namespace velmoric::batch
