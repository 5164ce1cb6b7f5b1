// The sentences made from data: a file failure's reason, and the messages
// that carry a path and a reason.
#include "core/user_texts.h"

#include <charconv>

#include "core/utf8.h"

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

std::string ReasonText(const FileError& error) {
    using Kind = FileErrorKind;
    switch (error.kind) {
        case Kind::None:
            return {};
        case Kind::FolderNotFound:
            return std::string(reasons::kFolderNotFound);
        case Kind::AccessDenied:
            return std::string(reasons::kNotPermitted);
        case Kind::InUse:
            return std::string(reasons::kInUse);
        case Kind::DiskFull:
            return std::string(reasons::kDiskFull);
        case Kind::NameTooLong:
            return std::string(reasons::kNameTooLong);
        case Kind::NameNotAllowed:
            return std::string(reasons::kNameNotAllowed);
        case Kind::DeviceName:
            return reasons::DeviceName(error.detail);
        case Kind::ForbiddenCharacter:
            return reasons::ForbiddenCharacter(error.detail);
        case Kind::ControlCharacter:
            return std::string(reasons::kControlCharacter);
        case Kind::ReadOnlyDrive:
            return std::string(reasons::kReadOnlyFileSystem);
        case Kind::IoError:
            return std::string(reasons::kIoError);
        case Kind::IsFolder:
            return std::string(reasons::kIsFolder);
        case Kind::NotOrdinaryFile:
            return std::string(reasons::kNotOrdinaryFile);
        case Kind::Other:
            break;
    }
    if (std::string text = SystemErrorText(error.code); !text.empty()) return text;
    char number[24];
    char* const end = std::to_chars(number, number + sizeof number, error.code).ptr;
    return reasons::ErrorNumber(std::string_view(number, static_cast<std::size_t>(end - number)));
}

std::string DigitsOf(std::size_t number) {
    char digits[24];
    char* const end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    return std::string(digits, end);
}

std::string ReasonForSystemError(unsigned long code, std::size_t pathLength) {
    return ReasonText(FileErrorFromSystem(code, pathLength));
}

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

std::string CannotReadTemplateMessage(std::string_view reason) {
    return std::string(messages::kCannotReadTemplate) + "\n" + std::string(reason);
}

}  // namespace velmoric
