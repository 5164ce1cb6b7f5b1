#include "dxf_writer.h"

#include "template_scan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <system_error>

namespace velmoric {

namespace {

constexpr std::string_view kEndOfLine = "\r\n";
constexpr std::string_view kEntitiesLine = "ENTITIES";
constexpr std::size_t kReadBlockSize = 64 * 1024;

// The title, in code page 932: each ideographic space is the pair 0x81 0x40.
constexpr std::string_view kTitle =
    "Velmoric\x81\x40Ver.\x81\x40"
    "1.10 by Tamsvik";

constexpr std::string_view kPointCoordinate = "0.0000000000";
constexpr std::string_view kZ = "0.0";
constexpr std::string_view kGeometryLayer = "0";
constexpr std::string_view kTextLayer = "TEXT";

// Writes group pairs; every line goes out as soon as it is formed.
class GroupWriter {
public:
    explicit GroupWriter(ByteSink& out) : out_(out) {}

    void Line(std::string_view text) {
        out_.Write(text);
        out_.Write(kEndOfLine);
    }
    void Pair(std::string_view code, std::string_view value) {
        Line(code);
        Line(value);
    }
    void Number(std::string_view code, double value) { Pair(code, FormatNumber(value)); }
    void Labelled(std::string_view code, std::string_view key, double value) {
        std::string text(key);
        text += FormatNumber(value);
        Pair(code, text);
    }

    void Point() {
        Pair("  0", "POINT");
        Pair("  8", kGeometryLayer);
        Pair(" 10", kPointCoordinate);
        Pair(" 20", kPointCoordinate);
        Pair(" 30", kZ);
    }
    void LineEntity(double x1, double y1, double x2, double y2) {
        Pair("  0", "LINE");
        Pair("  8", kGeometryLayer);
        Number(" 10", x1);
        Number(" 20", y1);
        Pair(" 30", kZ);
        Number(" 11", x2);
        Number(" 21", y2);
        Pair(" 31", kZ);
    }
    void Circle(double radius) {
        Pair("  0", "CIRCLE");
        Pair("  8", kGeometryLayer);
        Number(" 10", 0);
        Number(" 20", 0);
        Pair(" 30", kZ);
        Number(" 40", radius);
    }
    // Everything of a TEXT entity up to its group 1 code.
    void TextHead(double y, double height) {
        Pair("  0", "TEXT");
        Pair("  8", kTextLayer);
        Number(" 10", 0);
        Number(" 20", y);
        Pair(" 30", kZ);
        Number(" 40", height);
    }
    void Text(double y, double height, std::string_view text) {
        TextHead(y, height);
        Pair("  1", text);
    }
    void ValueText(double y, double height, std::string_view key, double value) {
        TextHead(y, height);
        Labelled("  1", key, value);
    }

private:
    ByteSink& out_;
};

// The first c in block from `from` on, or the block's size.
std::size_t Find(std::string_view block, char c, std::size_t from) {
    const void* found = std::memchr(block.data() + from, c, block.size() - from);
    return found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - block.data())
                            : block.size();
}

}  // namespace

std::string FormatNumber(double value) {
    // Sign position, at most 15 significant digits ("%.15G"), then a blank.
    char buffer[40];
    char* p = buffer;
    *p++ = std::signbit(value) && value != 0 ? '-' : ' ';
    // The longest form, "1.23456789012345E-308", takes 21 of the 38 places.
    char* const end =
        std::to_chars(p, buffer + sizeof buffer - 1, std::fabs(value), std::chars_format::general, 15).ptr;
    for (char* c = p; c != end; ++c) {
        if (*c == 'e') *c = 'E';
    }
    *end = ' ';
    return std::string(buffer, end + 1);
}

void TemplateCopier::TakeLineBytes(std::string_view bytes) {
    if (lineLength_ < sizeof head_) {
        const std::size_t n = std::min(sizeof head_ - lineLength_, bytes.size());
        std::memcpy(head_ + lineLength_, bytes.data(), n);
    }
    lineLength_ += bytes.size();
}

bool TemplateCopier::EndsAsEntities(std::string_view more) const {
    if (lineLength_ + more.size() != kEntitiesLine.size()) return false;
    return std::memcmp(head_, kEntitiesLine.data(), lineLength_) == 0 &&
           std::memcmp(more.data(), kEntitiesLine.data() + lineLength_, more.size()) == 0;
}

void TemplateCopier::CopyLines(std::string_view block, std::size_t from) {
    const std::size_t n = block.size();
    // Bytes from spanStart on are still to be written; a span is written
    // through unchanged wherever the template already ends its lines in CR LF.
    std::size_t spanStart = from;
    std::size_t i = from;
    // The next CR and the next LF from i on (n where there is none), each
    // looked for again only once passed, so that a block is searched once.
    std::size_t nextCr = Find(block, '\r', i);
    std::size_t nextLf = Find(block, '\n', i);
    while (i < n) {
        if (nextCr < i) nextCr = Find(block, '\r', i);
        if (nextLf < i) nextLf = Find(block, '\n', i);
        const std::size_t end = std::min(nextCr, nextLf);
        if (end == n) {
            TakeLineBytes(block.substr(i));
            i = n;
            break;
        }
        const bool entities = EndsAsEntities(block.substr(i, end - i));
        lineLength_ = 0;
        std::size_t next = end + 1;
        if (block[end] == '\n') {
            // A LF alone (one after a CR was taken with it): CR LF instead.
            out_.Write(block.substr(spanStart, end - spanStart));
            out_.Write(kEndOfLine);
            spanStart = next;
        } else if (next < n && block[next] == '\n') {
            ++next;
        } else {
            out_.Write(block.substr(spanStart, next - spanStart));
            out_.Write("\n");
            spanStart = next;
            skipLineFeed_ = next == n;
        }
        i = next;
        if (entities) {
            done_ = true;
            break;
        }
    }
    out_.Write(block.substr(spanStart, i - spanStart));
}

// Whether a run of whole lines, following a CR LF, can be written exactly as
// it stands: every CR but a final one is followed by LF, every LF follows a
// CR, and no line in it can be "ENTITIES". It may say no for a run that would
// pass (the run is then copied line by line), but never yes for one that
// would not.
bool TemplateCopier::PassesUnchanged(std::string_view lines) {
    const char* p = lines.data();
    const std::size_t n = lines.size();
    if (n == 0) return true;
    if (p[0] == '\n') return false;  // the LF of the CR LF before it is taken
    const detail::WideScan scan = detail::ScanWide(p, n);
    if (scan.suspect) return false;
    std::size_t i = scan.done;
    if (lines.substr(i).find(kEntitiesLine) != std::string_view::npos) return false;
    for (; i < n; ++i) {
        if (p[i] == '\r' && i + 1 < n && p[i + 1] != '\n') return false;
        if (p[i] == '\n' && p[i - 1] != '\r') return false;
    }
    return true;
}

bool TemplateCopier::Feed(std::string_view block) {
    if (done_) return false;
    std::size_t i = 0;
    if (skipLineFeed_ && !block.empty()) {
        // The CR that ended the last block's final line took its LF with it.
        skipLineFeed_ = false;
        if (block[0] == '\n') i = 1;
    }
    const std::size_t n = block.size();
    if (i == n) return true;

    // Most templates end every line with CR LF and have one ENTITIES line:
    // a block of such lines is written as it stands, in one piece. The line
    // carried over from the last block must not end as ENTITIES here, nor
    // at a LF alone.
    const std::size_t firstCr = Find(block, '\r', i);
    if (std::memchr(block.data() + i, '\n', firstCr - i) != nullptr) {
        CopyLines(block, i);
        return !done_;
    }
    if (firstCr == n) {
        TakeLineBytes(block.substr(i));
        out_.Write(block.substr(i));
        return true;
    }
    const bool crLf = firstCr + 1 == n || block[firstCr + 1] == '\n';
    const std::size_t afterFirst = std::min(firstCr + 2, n);
    if (!crLf || EndsAsEntities(block.substr(i, firstCr - i)) || !PassesUnchanged(block.substr(afterFirst))) {
        CopyLines(block, i);
        return !done_;
    }
    out_.Write(block.substr(i));
    lineLength_ = 0;
    if (block.back() == '\r') {
        out_.Write("\n");
        skipLineFeed_ = true;
        return true;
    }
    // Every CR but a final one is followed by LF here, and every LF follows a CR.
    TakeLineBytes(block.substr(block.rfind('\r') + 2));
    return true;
}

void TemplateCopier::Finish() {
    if (done_) return;
    done_ = true;
    if (lineLength_ > 0) out_.Write(kEndOfLine);  // the last line had no terminator
}

void WriteEntities(ByteSink& out, const PlumeInputs& in, const BlankDrawing& d) {
    GroupWriter w(out);
    w.Point();
    w.LineEntity(-d.CrossReach, 0, d.CrossReach, 0);
    w.LineEntity(0, d.CrossReach, 0, -d.CrossReach);
    w.Circle(d.InnerRadius);
    w.Circle(d.OuterRadius);
    w.Text(d.RowY(8), d.TitleHeight, kTitle);
    w.ValueText(d.RowY(7), d.TextHeight, "Diameter1=", in.Diameter1);
    w.ValueText(d.RowY(6), d.TextHeight, "Diameter2=", in.Diameter2);
    w.ValueText(d.RowY(5), d.TextHeight, "Pitch=", in.Pitch);
    w.ValueText(d.RowY(4), d.TextHeight, "Plume Length=", in.PlumeLength);
    w.ValueText(d.RowY(3), d.TextHeight, "Plume Diameter1=", d.PlumeDiameter1);
    w.ValueText(d.RowY(2), d.TextHeight, "Plume Diameter2=", d.PlumeDiameter2);
    w.ValueText(d.RowY(1), d.TextHeight, "Plume Quantity=", d.PlumeQuantity);
    w.Pair("  0", "ENDSEC");
    w.Pair("  0", "EOF");
}

DrawingResult WriteDrawingFile(InputFile& templateFile, const std::string& outputPath,
                               const PlumeInputs& in, const BlankDrawing& drawing) {
    OutputFile out;
    if (!out.Create(outputPath)) {
        templateFile.Close();
        return {DrawingResult::Status::OutputFailed, out.Reason()};
    }

    TemplateCopier copier(out);
    // On the stack: a block from the heap, freed at once, would have the
    // allocator hand its pages back to the system and fault them in again
    // at the next conversion.
    char block[kReadBlockSize];
    bool copying = true;
    while (copying && !out.Failed()) {
        const std::size_t got = templateFile.Read(block, kReadBlockSize);
        if (got == 0) break;
        copying = copier.Feed(std::string_view(block, got));
    }
    if (copying) copier.Finish();
    const bool templateFailed = templateFile.Failed();
    const std::string templateReason = templateFile.Reason();
    templateFile.Close();

    // Reading stops at the first failed write, so a failure of the drawing
    // came first.
    if (out.Failed()) {
        out.Discard();
        return {DrawingResult::Status::OutputFailed, out.Reason()};
    }
    if (templateFailed) {
        out.Discard();
        return {DrawingResult::Status::TemplateUnreadable, templateReason};
    }
    WriteEntities(out, in, drawing);
    if (!out.Commit()) return {DrawingResult::Status::OutputFailed, out.Reason()};
    return {};
}

}  // namespace velmoric
