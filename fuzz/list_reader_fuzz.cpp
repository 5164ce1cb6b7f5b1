// Fuzzes velmoric-batch's list reader: the encodings' decoders, the header
// search with its separators, the quotes and the rows' refusals, and the
// rule for a dimension cell. Properties held:
// - the list reads alike whether its text comes whole or in small pieces;
// - every dimension of a row that is not refused is one the window reads
//   whole: its number is the window's number of the cell;
// - every cell the rule takes gives the window's number, for any bytes.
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
#include "number.h"
#include "reference_number.h"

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

Reading Read(std::string_view text, std::size_t pieceSize) {
    Pieces source(text, pieceSize);
    // A small limit, so that long rows are reached.
    ListReader reader(512);
    Reading reading;
    reading.opened = reader.Start(source, "list");
    reading.skipped = reader.SkippedNote();
    reading.separator = reader.Separator();
    for (ListRow row; reader.Next(row);) {
        std::string flat = std::to_string(row.row) + "|" + row.refusal;
        for (const std::string& box : row.boxes) flat += "|" + box;
        for (const std::string& cell : row.extra) flat += "|" + cell;
        reading.rows.push_back(flat);
        if (row.refusal.empty()) {
            for (std::size_t box = 0; box < 4; ++box) {
                if (velmoric::batch::ReadCellNumber(row.boxes[box]).kind == CellNumber::Kind::NotNumber) std::abort();
                CheckCell(row.boxes[box]);
            }
        }
    }
    reading.problem = reader.Problem();
    return reading;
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
