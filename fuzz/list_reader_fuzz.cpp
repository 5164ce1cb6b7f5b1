// Fuzzes velmoric-batch's list reader: the encodings' decoders, the header
// search with its separators, the quotes and the rows' refusals, and the
// rule for a dimension cell. Properties held:
// - the list reads alike whether its text comes whole or in small pieces;
// - every dimension of a row that is not refused is one the window reads
//   whole: its number is the window's number of the cell;
// - every cell the rule takes gives the window's number, for any bytes;
// - numbers as the list's system wrote them: a list separated by
//   semicolons, or with a decimal comma in a dimension of any row, is a
//   decimal-comma list, and there no row with a point in a dimension is
//   drawn;
// - no line vanishes: the rows' lines follow each other, every line break
//   of a row drawn is in one of its cells, and no line wholly within a
//   quoted cell of a row drawn holds as many separators as the names' row;
// - one encoding: the UTF-8 check reads alike whole and byte by byte, its
//   first fault is a byte beyond ASCII on the line it names, and code page
//   932 never gives a C1 control character (which Windows would make of
//   0x80).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/cell_number.h"
#include "batch/csv_reader.h"
#include "batch/encoding.h"
#include "batch/list_reader.h"
#include "core/number.h"
#include "tests/reference/reference_number.h"

namespace {

using velmoric::batch::CellNumber;
using velmoric::batch::ListReader;
using velmoric::batch::ListRow;

class Pieces final : public velmoric::batch::TextSource {
public:
    Pieces(std::string_view text, std::size_t size) : text_(text), size_(size) {}
    bool Next(std::string& piece) override {
        if (at_ == text_.size()) return false;
        const std::size_t size = std::min(size_, text_.size() - at_);
        piece.assign(text_.substr(at_, size));
        at_ += size;
        return true;
    }
    bool Restart() override {
        at_ = 0;
        return true;
    }

private:
    std::string_view text_;
    std::size_t size_;
    std::size_t at_ = 0;
};

void CheckCell(std::string_view cell) {
    const CellNumber number = velmoric::batch::ReadCellNumber(cell);
    if (number.kind == CellNumber::Kind::NotNumber) return;
    const std::optional<double> window = velmoric::ReadLeadingNumber(cell);
    if (number.kind == CellNumber::Kind::Empty) {
        if (window != 0.0) std::abort();
        return;
    }
    if (velmoric::fixtures::ReferenceNumber(number.ascii) != window) std::abort();
}

struct Reading {
    bool opened = false;
    std::string problem, skipped;
    char separator = 0;
    std::vector<std::string> rows;  // each row flattened
};

// The text's lines, as the reader numbers them (from 1; CR LF, LF, CR).
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\r' && text[at] != '\n') continue;
        lines.push_back(text.substr(start, at - start));
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
        start = at + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

std::size_t LineBreaks(const std::string& cell) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < cell.size(); ++at) {
        if (cell[at] == '\r' || (cell[at] == '\n' && (at == 0 || cell[at - 1] != '\r'))) ++count;
    }
    return count;
}

Reading Read(std::string_view text, std::size_t pieceSize) {
    Pieces source(text, pieceSize);
    // A small limit, so that long rows are reached.
    ListReader reader(512);
    Reading reading;
    reading.opened = reader.Start(source, "list");
    reading.skipped = reader.SkippedNote();
    reading.separator = reader.Separator();
    if (reading.opened && reading.separator == ';' && !reader.DecimalComma()) std::abort();
    const std::vector<std::string_view> lines = Lines(text);
    const std::size_t separators = reader.ExtraNames().size() + 4;
    std::size_t lastLine = 0;
    for (ListRow row; reader.Next(row);) {
        std::string flat = std::to_string(row.row) + "|" + row.refusal;
        for (const std::string& box : row.boxes) flat += "|" + box;
        for (const std::string& cell : row.extra) flat += "|" + cell;
        reading.rows.push_back(flat);
        // The rows' lines follow each other, within the text.
        if (row.firstLine <= lastLine || row.lastLine < row.firstLine || row.lastLine > lines.size()) std::abort();
        lastLine = row.lastLine;
        for (std::size_t box = 0; box < 4; ++box) {
            if (velmoric::batch::HoldsDecimalComma(row.boxes[box]) && !reader.DecimalComma()) std::abort();
        }
        if (!row.refusal.empty()) continue;
        std::size_t breaks = 0;
        for (const std::string& box : row.boxes) breaks += LineBreaks(box);
        for (const std::string& cell : row.extra) breaks += LineBreaks(cell);
        if (breaks != row.lastLine - row.firstLine) std::abort();
        // A line between the row's first and last is wholly in a quoted cell.
        for (std::size_t line = row.firstLine + 1; line < row.lastLine; ++line) {
            const std::string_view text = lines[line - 1];
            if (static_cast<std::size_t>(std::count(text.begin(), text.end(), reading.separator)) >= separators) {
                std::abort();
            }
        }
        for (std::size_t box = 0; box < 4; ++box) {
            if (velmoric::batch::ReadCellNumber(row.boxes[box]).kind == CellNumber::Kind::NotNumber) std::abort();
            // In a decimal-comma list a drawn dimension holds a point only
            // as the decimal comma it was written with.
            if (reader.DecimalComma() && velmoric::batch::HoldsPoint(row.boxes[box])) {
                std::string written = row.boxes[box];
                const std::size_t point = written.find('.');
                if (point == std::string::npos) std::abort();
                written[point] = ',';
                if (!velmoric::batch::HoldsDecimalComma(written) || velmoric::batch::HoldsPoint(written)) std::abort();
            }
            CheckCell(row.boxes[box]);
        }
    }
    reading.problem = reader.Problem();
    return reading;
}

// The UTF-8 check, whole and byte by byte; its first fault where it says.
void CheckUtf8(std::string_view bytes, const velmoric::batch::Utf8Check& whole) {
    velmoric::batch::Utf8Check pieces;
    for (std::size_t at = 0; at < bytes.size(); ++at) pieces.Feed(bytes.substr(at, 1));
    if (pieces.Valid() != whole.Valid() || pieces.Characters() != whole.Characters() ||
        pieces.Faults() != whole.Faults() || pieces.FirstFaultLine() != whole.FirstFaultLine() ||
        pieces.FirstFaultByte() != whole.FirstFaultByte()) {
        std::abort();
    }
    if (whole.Valid()) return;
    const std::vector<std::string_view> lines = Lines(bytes);
    if (whole.FirstFaultByte() < 0x80 || whole.FirstFaultLine() == 0 || whole.FirstFaultLine() > lines.size() ||
        lines[whole.FirstFaultLine() - 1].find(static_cast<char>(whole.FirstFaultByte())) == std::string_view::npos) {
        std::abort();
    }
}

// No C1 control character (U+0080-U+009F: C2 80 to C2 9F in UTF-8).
bool HoldsC1(std::string_view text) {
    for (std::size_t at = 0; at + 1 < text.size(); ++at) {
        if (text[at] == '\xC2' && static_cast<unsigned char>(text[at + 1]) <= 0x9F &&
            static_cast<unsigned char>(text[at + 1]) >= 0x80) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const unsigned choice = data[0];

    // The decoders, whole and byte by byte: the same text, or the same
    // refusal.
    velmoric::batch::GuessUtf16(bytes);
    velmoric::batch::Utf8Check utf8;
    utf8.Feed(bytes);
    CheckUtf8(bytes, utf8);
    std::string text(bytes);
    if ((choice & 3) == 1 || (choice & 3) == 2) {
        const bool bigEnd = (choice & 3) == 2;
        velmoric::batch::Utf16Decoder whole(bigEnd);
        velmoric::batch::Utf16Decoder pieces(bigEnd);
        std::string wholeText;
        std::string pieceText;
        const bool wholeOk = whole.Decode(bytes, wholeText);
        bool piecesOk = true;
        for (std::size_t at = 0; at < bytes.size() && piecesOk; ++at) piecesOk = pieces.Decode(bytes.substr(at, 1), pieceText);
        if (wholeOk != piecesOk || (wholeOk && (wholeText != pieceText || whole.Complete() != pieces.Complete()))) {
            std::abort();
        }
        if (!wholeOk) return 0;
        text = wholeText;
    } else if ((choice & 3) == 3) {
        velmoric::batch::Cp932Decoder decoder;
        std::string decoded;
        if (!decoder.Decode(bytes, decoded)) return 0;
        if (HoldsC1(decoded)) std::abort();
        text = decoded;
    } else if (!utf8.Valid()) {
        // The list is valid UTF-8 once decoded.
        return 0;
    }

    CheckCell(text);

    const Reading whole = Read(text, text.size() + 1);
    const std::size_t pieceSize = 1 + (choice >> 2) % 7;
    const Reading pieces = Read(text, pieceSize);
    if (whole.opened != pieces.opened || whole.problem != pieces.problem || whole.skipped != pieces.skipped ||
        whole.separator != pieces.separator || whole.rows != pieces.rows) {
        std::abort();
    }
    return 0;
}
