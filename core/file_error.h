// Why a file could not be read or written, as data: what kind of failure it
// was, and the system's own code for it. The sentence the user reads is made
// from it in one place, with every other text (ReasonText, user_texts.h).
#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace velmoric {

enum class FileErrorKind {
    None,
    FolderNotFound,     // the folder, or a folder on the way, is not there
    AccessDenied,       // no permission, or a read-only file
    InUse,              // another program holds the file
    DiskFull,           // no space left, or the user's quota is used up
    NameTooLong,        // a name or the whole path is too long
    NameNotAllowed,     // the file system refuses the name
    DeviceName,         // a name Windows keeps for a device (detail: the name)
    ForbiddenCharacter, // a character Windows forbids in names (detail: it)
    ControlCharacter,   // a control character in the name
    ReadOnlyDrive,      // the drive or file system is read-only
    IoError,            // the disk failed to read or write
    IsFolder,           // a folder stands at the path
    NotOrdinaryFile,    // a device, FIFO or socket stands at the path
    Other,              // any other failure: the system's code says which
};

struct FileError {
    FileError() = default;
    FileError(FileErrorKind kind_, unsigned long code_ = 0, std::string detail_ = {})
        : kind(kind_), code(code_), detail(std::move(detail_)) {}

    FileErrorKind kind = FileErrorKind::None;
    // errno on POSIX, GetLastError() on Windows; 0 where the program itself
    // refused.
    unsigned long code = 0;
    // The part of the name at fault, for DeviceName and ForbiddenCharacter.
    std::string detail;

    explicit operator bool() const { return kind != FileErrorKind::None; }
};

// The kind of a system error, from errno on POSIX and GetLastError() on
// Windows. Windows says "not found" or "invalid name" of a path that is too
// long for it; where pathLength (in UTF-16 units) is at or beyond its limit,
// that is NameTooLong. POSIX says so itself and ignores pathLength.
FileError FileErrorFromSystem(unsigned long code, std::size_t pathLength = 0);

// The system's own text for an error code, in the user's language, or ""
// where it has none.
std::string SystemErrorText(unsigned long code);

}  // namespace velmoric
