// The drawing's own lines: the DXF group pairs of the thirteen entities in
// their fixed text form, and the steps of writing one drawing file.
#include "core/dxf_writer.h"

#include <charconv>
#include <cmath>

#include "core/template_copy.h"

namespace velmoric {

namespace {

constexpr std::string_view kEndOfLine = "\r\n";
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
        return {DrawingResult::Status::OutputFailed, out.Error()};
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
    const FileError templateError = templateFile.Error();
    templateFile.Close();

    // Reading stops at the first failed write, so a failure of the drawing
    // came first.
    if (out.Failed()) {
        out.Discard();
        return {DrawingResult::Status::OutputFailed, out.Error()};
    }
    if (templateError) {
        out.Discard();
        return {DrawingResult::Status::TemplateUnreadable, templateError};
    }
    WriteEntities(out, in, drawing);
    if (!out.Commit()) return {DrawingResult::Status::OutputFailed, out.Error()};
    return {};
}

}  // namespace velmoric
