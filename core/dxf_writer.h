// The drawing file: the template's opening lines followed by the blank's
// thirteen entities and the end of the file, every line ended by CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/blank.h"
#include "core/file.h"

namespace velmoric {

// A number as the drawing shows it: a blank or "-", the magnitude rounded to
// at most 15 significant digits without trailing zeros ("1E+15" style where
// an exponent is needed), then a blank. Independent of the C locale.
std::string FormatNumber(double value);

// Writes the POINT, the two crosshair LINEs, the two CIRCLEs, the eight
// TEXTs and "ENDSEC"/"EOF": exactly 182 lines.
void WriteEntities(ByteSink& out, const PlumeInputs& in, const BlankDrawing& drawing);

struct DrawingResult {
    enum class Status { Written, TemplateUnreadable, OutputFailed };
    Status status = Status::Written;
    FileError error;  // why, when status is not Written
};

// Writes the drawing for outputPath into a temporary file beside it: copies
// the template, closes the template, writes the entities, then flushes the
// drawing to the disk and puts it in place of any earlier one (OutputFile).
// On a failure both files are closed, the temporary file is removed and
// whatever stood at outputPath is left as it was.
DrawingResult WriteDrawingFile(InputFile& templateFile, const std::string& outputPath,
                               const PlumeInputs& in, const BlankDrawing& drawing);

}  // namespace velmoric
