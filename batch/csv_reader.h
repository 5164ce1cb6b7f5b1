// Reading a CSV list as Excel writes it (RFC 4180): fields separated by
// commas (or by tabs or semicolons, given), a field in double quotes may hold commas, line breaks and quotes
// (doubled), and a row ends at CR LF, at a LF or at a CR. The text comes in
// pieces from a TextSource, so a list is never held whole; nor is a row
// past a limit (1 MiB), and a NUL character is no text: the reading stops
// at such a row. So it does where the source fails (a list changed while
// it is read): the row then being read is not given, however much of it
// came.
//
// Each row keeps the lines of the text it covers, and what its quotes did
// to them: a quoted field holding lines with separators of their own (rows
// that a quote left open swallowed), or a closing quote with text after it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace velmoric::batch {

// Where the reader gets its text from, a piece at a time, as UTF-8.
class TextSource {
public:
    virtual ~TextSource() = default;
    // Replaces piece with the next piece of text; false at the end, and
    // when the text could not be read on (Failed()).
    virtual bool Next(std::string& piece) = 0;
    // Back to the text's start; false when it cannot be (Failed()).
    virtual bool Restart() = 0;
    virtual bool Failed() const { return false; }
    // Why it failed, as a sentence without the list's path.
    virtual std::string Why() const { return {}; }
};

// One row of the list.
struct CsvRecord {
    // The row's number as Excel numbers it: the first row is 1, each row
    // (a blank one too) counts one, however many line breaks its quoted
    // fields hold.
    std::size_t row = 0;
    std::vector<std::string> fields;
    // The lines of the text the row covers (1 for the text's first; a line
    // ends at CR LF, LF or CR, in a quoted field too).
    std::size_t firstLine = 0;
    std::size_t lastLine = 0;
    // The list ended inside a quoted field: the last field holds all the
    // rest of the list.
    bool unclosedQuote = false;
    // The most separators that one line after the row's first holds within
    // a quoted field.
    std::size_t quotedSeparators = 0;
    // A quoted field's closing quote is followed by text ("a"b).
    bool textAfterQuote = false;

    // A blank line, or a row whose fields are all empty (",,,," as Excel
    // writes an empty row within its range).
    bool Blank() const;
};

class CsvReader {
public:
    static constexpr std::size_t kMostRowBytes = std::size_t{1} << 20;

    // Why the reading stopped before the end of the text.
    enum class Stop { None, Nul, TooLong, SourceFailed };

    explicit CsvReader(TextSource& source, char separator = ',', std::size_t mostRowBytes = kMostRowBytes)
        : source_(source), separator_(separator), mostRowBytes_(mostRowBytes) {}

    // Reads the next row into record; false when there is none, or when the
    // reading stopped at a row (Stopped()).
    bool Next(CsvRecord& record);

    Stop Stopped() const { return stop_; }
    // The row it stopped at.
    std::size_t StoppedRow() const { return stoppedRow_; }

private:
    // A line of the text ended within a quoted field, or the field ended
    // on it.
    void QuotedLineEnded(CsvRecord& record, std::size_t line);

    // The next character, or -1 at the end of the text.
    int Get();
    // Takes the next character if it is c.
    bool Take(char c);
    bool Refill();

    TextSource& source_;
    const char separator_;
    const std::size_t mostRowBytes_;
    std::size_t rowBytes_ = 0;
    Stop stop_ = Stop::None;
    std::size_t stoppedRow_ = 0;
    std::string piece_;
    std::size_t at_ = 0;
    bool ended_ = false;
    std::size_t row_ = 1;
    std::size_t line_ = 1;     // the line of the next character
    bool afterCr_ = false;
    bool lastWasLf_ = false;
    bool lineEnded_ = false;   // the character just read ended a line
    std::size_t quotedSeparators_ = 0;  // on this line, within a quoted field
};

}  // namespace velmoric::batch
