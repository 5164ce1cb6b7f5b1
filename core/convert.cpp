// The Convert command's steps: the drawing's path from the folder and the
// typed name, the template and the four dimensions checked in their order,
// then the blank computed and the drawing written, each outcome a message.
#include "convert.h"

#include <filesystem>

#include "blank.h"
#include "dxf_writer.h"
#include "file.h"
#include "number.h"
#include "user_texts.h"
#include "utf8.h"

namespace velmoric {

namespace {

// How many columns a character takes in a message: one below U+1100 and for
// the half-width katakana, two for every other character (kana, kanji,
// Hangul and the full-width forms among them). It counts some narrow
// characters as wide, which only breaks such a path a little early.
std::size_t Columns(char32_t c) {
    if (c < 0x1100 || (c >= 0xFF61 && c <= 0xFF9F)) return 1;
    return 2;
}

std::size_t Columns(std::string_view text) {
    std::size_t columns = 0;
    for (std::size_t pos = 0; pos < text.size();) columns += Columns(NextCharacter(text, pos));
    return columns;
}

}  // namespace

std::string BreakLongPath(std::string_view path, std::size_t width) {
    std::string broken;
    std::size_t column = 0;
    std::size_t at = 0;
    while (at < path.size()) {
        // The next piece: up to and including the next separator.
        std::size_t end = path.find_first_of("\\/", at);
        end = end == std::string_view::npos ? path.size() : end + 1;
        const std::string_view piece = path.substr(at, end - at);
        at = end;
        const std::size_t columns = Columns(piece);
        if (column > 0 && column + columns > width) {
            broken += '\n';
            column = 0;
        }
        if (columns <= width) {
            broken += piece;
            column += columns;
            continue;
        }
        // A name wider than a line is broken between its characters.
        for (std::size_t pos = 0; pos < piece.size();) {
            const std::size_t start = pos;
            const std::size_t wide = Columns(NextCharacter(piece, pos));
            if (column > 0 && column + wide > width) {
                broken += '\n';
                column = 0;
            }
            broken += piece.substr(start, pos - start);
            column += wide;
        }
    }
    return broken;
}

std::string CannotWriteMessage(std::string_view outputPath, std::string_view reason, std::size_t width) {
    std::string text(messages::kCannotWrite);
    text += '\n';
    text += BreakLongPath(outputPath, width);
    text += '\n';
    text += reason;
    return text;
}

std::string ComposeOutputPath(std::string_view folder, std::string_view name, char separator) {
    const std::size_t stop = name.find('.');
    if (stop != std::string_view::npos) name = name.substr(0, stop);
    std::string path(folder);
    if (path.empty() || path.back() != separator) path += separator;
    path += name;
    path += ".dxf";
    return path;
}

void fn(ConvertWindow& window) {
    const std::string name = window.BoxText(Box::FileName);
    if (name.empty()) {
        window.ShowMessage(std::string(messages::kEnterFileName));
        window.outputPath.clear();
        return;
    }
    window.outputPath = ComposeOutputPath(window.FolderPath(), name, kPathSeparator);
}

void RunConvertCommand(ConvertWindow& window, std::string_view templatePath) {
    fn(window);

    window.templatePath = std::string(templatePath);
    InputFile templateFile;
    if (!templateFile.Open(window.templatePath)) {
        window.ShowMessage(std::string(messages::kNoTemplate));
        return;
    }

    // All four are read before any is tested. A number beyond the double
    // range is not zero: it passes the zero tests and is refused after them.
    const std::optional<double> readings[] = {
        ReadLeadingNumber(window.BoxText(Box::SmallDiameter)),
        ReadLeadingNumber(window.BoxText(Box::LargeDiameter)),
        ReadLeadingNumber(window.BoxText(Box::Pitch)),
        ReadLeadingNumber(window.BoxText(Box::BladeLength)),
    };
    const auto isZero = [](const std::optional<double>& v) { return v && *v == 0; };
    const auto refuse = [&](std::string_view message) {
        templateFile.Close();
        window.ShowMessage(std::string(message));
    };
    if (isZero(readings[0]) || isZero(readings[1])) return refuse(messages::kEnterDiameter);
    if (isZero(readings[2])) return refuse(messages::kEnterPitch);
    if (isZero(readings[3])) return refuse(messages::kEnterLength);

    if (window.outputPath.empty()) return;

    for (const auto& reading : readings) {
        if (!reading) return refuse(messages::kOutOfRange);
    }
    const PlumeInputs inputs{*readings[0], *readings[1], *readings[2], *readings[3]};
    const std::optional<BlankDrawing> drawing = ComputeBlankDrawing(inputs);
    if (!drawing) return refuse(messages::kOutOfRange);

    const DrawingResult result = WriteDrawingFile(templateFile, window.outputPath, inputs, *drawing);
    switch (result.status) {
        case DrawingResult::Status::Written:
            window.ShowMessage(std::string(messages::kConverted));
            return;
        case DrawingResult::Status::OutputFailed:
            window.ShowMessage(CannotWriteMessage(window.outputPath, result.reason, window.MessagePathWidth()));
            return;
        case DrawingResult::Status::TemplateUnreadable:
            window.ShowMessage(std::string(messages::kCannotReadTemplate) + "\n" + result.reason);
            return;
    }
}

}  // namespace velmoric
