// Reading a CSV list as Excel writes it (RFC 4180): fields separated by
// commas, a field in double quotes may hold commas, line breaks and quotes
// (doubled), and a row ends at CR LF, at a LF or at a CR. The text comes in
// pieces from a TextSource, so a list is never held whole.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace velmoric::batch {

// Where the reader gets its text from, a piece at a time, as UTF-8.
class TextSource {
public:
    virtual ~TextSource() = default;
    // Replaces piece with the next piece of text; false at the end.
    virtual bool Next(std::string& piece) = 0;
};

// One row of the list.
struct CsvRecord {
    // The row's number as Excel numbers it: the first row is 1, each row
    // (a blank one too) counts one, however many line breaks its quoted
    // fields hold.
    std::size_t row = 0;
    std::vector<std::string> fields;
    // The list ended inside a quoted field: the last field holds all the
    // rest of the list.
    bool unclosedQuote = false;

    // A blank line, or a row whose fields are all empty (",,,," as Excel
    // writes an empty row within its range).
    bool Blank() const;
};

class CsvReader {
public:
    explicit CsvReader(TextSource& source) : source_(source) {}

    // Reads the next row into record; false when there is none.
    bool Next(CsvRecord& record);

private:
    // The next character, or -1 at the end of the text.
    int Get();
    // Takes the next character if it is c.
    bool Take(char c);
    bool Refill();

    TextSource& source_;
    std::string piece_;
    std::size_t at_ = 0;
    bool ended_ = false;
    std::size_t row_ = 1;
};

}  // namespace velmoric::batch
