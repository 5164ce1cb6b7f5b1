// The results list (a cut list) that a run leaves beside its list: one row
// for each row of the list, with its drawing, the blank's sizes as the
// drawing gives them, and what became of it; then the list's own columns
// beyond the five, so that a quantity or a material reaches it.
//
// UTF-8 with a byte order mark and CR LF, as Excel opens a CSV file as it
// is. Written as a drawing is: into a temporary file beside it, put in
// place whole at Finish; stopped before, it leaves nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/convert.h"
#include "core/file.h"
#include "core/user_texts.h"

namespace velmoric::batch {

// The blank of a drawn row, its numbers as the drawing's texts write them
// (Plume Diameter1, Plume Diameter2, Plume Quantity), blanks trimmed; they
// go into the results list as numbers.
struct BlankSizes {
    std::string inner;
    std::string outer;
    std::string quantity;
};

// A field of a CSV file as Excel and LibreOffice read it back as the same
// text: a text that a spreadsheet would make a number, a date, a time or a
// truth value (0123, 1-2, 3/4, 1E3, 12:30, a long part number) is given as
// ="…", which they show as written; a text that Excel would take for a
// formula (starting with = + - @, their full-width forms, a tab or a
// carriage return) is given a leading apostrophe; quoted when it holds a
// comma, a quote, a line break or blanks at an end. A number that reads
// back as written (-12.5) stays a number. Control characters other than tab
// and line breaks are made visible.
std::string CsvField(std::string_view text);

struct RowResult {
    std::size_t row = 0;
    std::string_view name;
    std::string_view drawing;  // empty when none was written
    BlankSizes blank;
    std::string_view result;
    const std::vector<std::string>* extraCells = nullptr;
};

class ResultsList {
public:
    // Opens the file and writes its column names; false when it cannot be
    // made (Reason()). The rows given after it are then dropped.
    bool Begin(std::string_view utf8Path, const std::vector<std::string>& extraNames);
    void Add(const RowResult& row);
    // A line that is no row of the list (where the run was stopped): its
    // text in the result's column.
    void AddNote(std::string_view text);
    // The rows added.
    std::size_t Rows() const { return rows_; }
    // Puts the file in place; false when it could not be written.
    bool Finish();
    // Writes nothing more and leaves whatever stood at the path as it was.
    void Drop();
    std::string Reason() const { return ReasonText(file_.Error()); }

private:
    void WriteRow(const std::vector<std::string_view>& fields, const std::vector<std::string>* extra);
    // The list's own columns, then the row's end.
    void EndRow(const std::vector<std::string>* extra);

    OutputFile file_;
    std::size_t extraColumns_ = 0;
    std::size_t rows_ = 0;
    bool dropped_ = false;
    std::string line_;
};

}  // namespace velmoric::batch
