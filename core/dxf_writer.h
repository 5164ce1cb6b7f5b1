// The drawing file: the template's opening lines followed by the blank's
// thirteen entities and the end of the file, every line ended by CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "blank.h"
#include "text_file.h"

namespace velmoric {

// A number as the drawing shows it: a blank or "-", the magnitude rounded to
// at most 15 significant digits without trailing zeros ("1E+15" style where
// an exponent is needed), then a blank. Independent of the C locale.
std::string FormatNumber(double value);

// Copies template bytes to a sink, line by line. A line ends at CR LF, at a
// CR alone or at a LF alone, and is written followed by CR LF, so a template
// whose lines end in LF gives the same drawing as one whose lines end in
// CR LF. Copying ends after the first line that is exactly "ENTITIES". Lines
// are never held whole, so a template of any size streams through.
class TemplateCopier {
public:
    explicit TemplateCopier(ByteSink& out) : out_(out) {}

    // Feeds the next block of the template. Returns false once the ENTITIES
    // line has been copied: nothing more is to be fed.
    bool Feed(std::string_view block);
    // The template has ended: finishes an unterminated last line.
    void Finish();

private:
    // Copies the lines from block[from] on, one by one.
    void CopyLines(std::string_view block, std::size_t from);
    static bool PassesUnchanged(std::string_view lines);
    void TakeLineBytes(std::string_view bytes);
    // Whether the current line would be ENTITIES if it ended after more.
    bool EndsAsEntities(std::string_view more) const;

    ByteSink& out_;
    char head_[8] = {};
    std::size_t lineLength_ = 0;
    bool skipLineFeed_ = false;
    bool done_ = false;
};

// Writes the POINT, the two crosshair LINEs, the two CIRCLEs, the eight
// TEXTs and "ENDSEC"/"EOF": exactly 182 lines.
void WriteEntities(ByteSink& out, const PlumeInputs& in, const BlankDrawing& drawing);

struct DrawingResult {
    enum class Status { Written, TemplateUnreadable, OutputFailed };
    Status status = Status::Written;
    std::string reason;  // the system's reason when status is not Written
};

// Writes the drawing for outputPath into a temporary file beside it: copies
// the template, closes the template, writes the entities, then flushes the
// drawing to the disk and puts it in place of any earlier one (OutputFile).
// On a failure both files are closed, the temporary file is removed and
// whatever stood at outputPath is left as it was.
DrawingResult WriteDrawingFile(InputFile& templateFile, const std::string& outputPath,
                               const PlumeInputs& in, const BlankDrawing& drawing);

}  // namespace velmoric
