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

#include "convert.h"
#include "file.h"
#include "user_texts.h"

namespace velmoric::batch {

// The blank of a drawn row, its numbers as the drawing's texts write them
// (Plume Diameter1, Plume Diameter2, Plume Quantity), blanks trimmed.
struct BlankSizes {
    std::string inner;
    std::string outer;
    std::string quantity;
};

// The blank that the command draws for these box texts, read as it reads
// them; empty texts where it draws none.
BlankSizes BlankSizesOf(std::string_view small, std::string_view large, std::string_view pitch,
                        std::string_view length);

// A field of a CSV file as Excel reads it back as the same text: quoted
// when it holds a comma, a quote, a line break or blanks at an end; a text
// that Excel would take for a formula (starting with = + - @, a tab or a
// carriage return) is given a leading apostrophe, unless it is a plain
// number such as -12.5. Control characters other than tab and line breaks
// are made visible (^@).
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
    // Puts the file in place; false when it could not be written.
    bool Finish();
    std::string Reason() const { return ReasonText(file_.Error()); }

private:
    void WriteRow(const std::vector<std::string_view>& fields, const std::vector<std::string>* extra);

    OutputFile file_;
    std::size_t extraColumns_ = 0;
    std::string line_;
};

}  // namespace velmoric::batch
