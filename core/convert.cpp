// The Convert command's steps: the drawing's path from the folder and the
// typed name, the template and the four dimensions checked in their order,
// then the blank computed and the drawing written, each outcome a message.
#include "core/convert.h"

#include <optional>

#include "core/blank.h"
#include "core/dxf_writer.h"
#include "core/file.h"
#include "core/number.h"

namespace velmoric {

namespace {

// Whether a UTF-8 name holds a control character: below U+0020, U+007F, or
// U+0080 to U+009F (C2 80 to C2 9F). None may reach a file name, on any
// system (a NUL would cut the path short, a line break or an escape would go
// into the name, a C1 character is invisible wherever the name is shown).
bool HoldsControlCharacter(std::string_view name) {
    for (std::size_t at = 0; at < name.size(); ++at) {
        const auto c = static_cast<unsigned char>(name[at]);
        if (c < 0x20 || c == 0x7F) return true;
        if (c == 0xC2 && at + 1 < name.size()) {
            const auto next = static_cast<unsigned char>(name[at + 1]);
            if (next >= 0x80 && next <= 0x9F) return true;
        }
    }
    return false;
}

}  // namespace

std::string DrawingPathOf(const ConvertWindow& window) {
    const std::string name = window.BoxText(Box::FileName);
    if (name.empty()) return {};
    return ComposeOutputPath(window.FolderPath(), name, kPathSeparator);
}

void fn(ConvertWindow& window) {
    window.outputPath = DrawingPathOf(window);
    if (window.outputPath.empty()) {
        window.ShowMessage({MessageKind::EnterFileName, std::string(messages::kEnterFileName), {}, {}, {}});
    }
}

namespace {

// The command's steps after the template has been opened.
void ConvertWithTemplate(ConvertWindow& window, InputFile& templateFile) {

    // All four are read before any is tested. A number beyond the double
    // range is not zero: it passes the zero tests and is refused after them.
    const std::optional<double> readings[] = {
        ReadLeadingNumber(window.BoxText(Box::SmallDiameter)),
        ReadLeadingNumber(window.BoxText(Box::LargeDiameter)),
        ReadLeadingNumber(window.BoxText(Box::Pitch)),
        ReadLeadingNumber(window.BoxText(Box::BladeLength)),
    };
    const auto isZero = [](const std::optional<double>& v) { return v && *v == 0; };
    const auto refuse = [&](MessageKind kind, std::string_view text) {
        templateFile.Close();
        window.ShowMessage({kind, std::string(text), {}, {}, {}});
    };
    if (isZero(readings[0]) || isZero(readings[1])) return refuse(MessageKind::EnterDiameter, messages::kEnterDiameter);
    if (isZero(readings[2])) return refuse(MessageKind::EnterPitch, messages::kEnterPitch);
    if (isZero(readings[3])) return refuse(MessageKind::EnterLength, messages::kEnterLength);

    if (window.outputPath.empty()) return;

    for (const auto& reading : readings) {
        if (!reading) return refuse(MessageKind::OutOfRange, messages::kOutOfRange);
    }
    const PlumeInputs inputs{*readings[0], *readings[1], *readings[2], *readings[3]};
    const std::optional<BlankDrawing> drawing = ComputeBlankDrawing(inputs);
    if (!drawing) return refuse(MessageKind::OutOfRange, messages::kOutOfRange);

    const auto cannotWrite = [&](const FileError& error) {
        window.ShowMessage({MessageKind::CannotWrite,
                            CannotWriteMessage(window.outputPath, ReasonText(error), window.MessagePathWidth()),
                            window.outputPath, error, {}});
    };
    if (HoldsControlCharacter(DrawingName(window.BoxText(Box::FileName)))) {
        templateFile.Close();
        return cannotWrite({FileErrorKind::ControlCharacter});
    }

    // The folder as the window chose it: a folder it knows, still the same
    // one on its disk.
    if (window.ChecksFolder()) {
        const std::optional<FileIdentity> chosen = window.ChosenFolder();
        const std::string folder = window.FolderPath();
        if (!chosen || folder.empty() || IdentityOf(folder) != chosen) {
            templateFile.Close();
            window.ShowMessage({MessageKind::FolderNotFound, std::string(messages::kFolderNotFound), folder, {}, {}});
            return;
        }
    }

    const DrawingResult result = WriteDrawingFile(templateFile, window.outputPath, inputs, *drawing);
    switch (result.status) {
        case DrawingResult::Status::Written:
            window.ShowMessage(
                {MessageKind::Converted, std::string(messages::kConverted), window.outputPath, {}, *drawing});
            return;
        case DrawingResult::Status::OutputFailed:
            return cannotWrite(result.error);
        case DrawingResult::Status::TemplateUnreadable:
            window.ShowMessage({MessageKind::CannotReadTemplate, CannotReadTemplateMessage(ReasonText(result.error)),
                                window.templatePath, result.error, {}});
            return;
    }
}

}  // namespace

void RunConvertCommand(ConvertWindow& window, std::string_view templatePath) {
    fn(window);

    window.templatePath = std::string(templatePath);
    InputFile templateFile;
    if (!templateFile.Open(window.templatePath)) {
        window.ShowMessage(
            {MessageKind::NoTemplate, std::string(messages::kNoTemplate), window.templatePath, templateFile.Error(), {}});
        return;
    }
    ConvertWithTemplate(window, templateFile);
}

void RunConvertCommand(ConvertWindow& window, const HeldTemplate& held) {
    fn(window);

    window.templatePath = held.path;
    InputFile templateFile;
    templateFile.OpenHeld(held.bytes);
    ConvertWithTemplate(window, templateFile);
}

}  // namespace velmoric
