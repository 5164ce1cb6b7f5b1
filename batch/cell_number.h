// The rule for a dimension cell of a list: the cell must be wholly one
// number, so that the number the window's own rule (core/number.h) reads
// from it is the number the shop wrote. Around the number: blanks (a space,
// a tab or the ideographic space) before and after it, and a trailing "mm"
// in either width and any case, with or without a blank before it. The
// number: an optional sign, then digits with at most one decimal point, in
// half- or full-width forms, exactly as the window reads them. Anything else
// ("3,000", "1.5E+3", "12.5.1", "3000円", "約300", "#VALUE!") is not a
// number: a program that reads a whole list must not guess at it.
#pragma once

#include <string>
#include <string_view>

namespace velmoric::batch {

struct CellNumber {
    enum class Kind {
        Empty,      // nothing but blanks: the window's message for an empty box
        Number,     // wholly one number
        NotNumber,  // anything else: the row is refused
    };
    Kind kind = Kind::Empty;
    // The number in ASCII ("-12.5", "1.", ".5"), for a Number.
    std::string ascii;
    // For a NotNumber: a thousands separator (, or ，) between digits, or a
    // number written with an exponent (1.5E+3), for the advice given.
    bool thousands = false;
    bool exponent = false;
};

CellNumber ReadCellNumber(std::string_view cell);

// Whether a cell is a number written with a decimal comma, as a system whose
// decimal mark is the comma writes it: "76,3", "-0,5", "1.234,5" (the point
// grouping thousands), with blanks and "mm" around it as above. "3,000"
// alone is not: it is as much three thousand with a thousands separator.
bool HoldsDecimalComma(std::string_view cell);

// Whether a cell holds a decimal point (. or ．), which a list from a
// decimal-comma system uses to group thousands.
bool HoldsPoint(std::string_view cell);

}  // namespace velmoric::batch
