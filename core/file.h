// The file layer: the template is read and the drawing written through it,
// on the system's own file functions. Paths are UTF-8 text; on Windows they
// are opened through their wide, extended-length form, so any name the file
// system takes works. Every failure is kept as a FileError: its kind and the
// system's code, the first failure's.
//
// file.cpp holds what every system shares: the temporary file's name, the
// names Windows refuses, and the buffered writing of a drawing.
// file_posix.cpp and file_win32.cpp hold the system calls, one of them
// chosen by the build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/file_error.h"
#include "core/path.h"

namespace velmoric {

// Why Windows would not take this path for a file, or no error when it would: a
// component that is a device name (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9,
// CONIN$, CONOUT$, in any case, with any extension and trailing blanks or
// dots), a character that Windows forbids in names (: * ? " < > | and the
// control characters) or a component longer than 255 UTF-16 units. The
// drive, or the server and share of a network path, are not looked at.
FileError WindowsNameRefusal(std::string_view utf8Path);

// The name of a hidden temporary file beside a drawing: ".velmoric-", eight
// random letters or digits, then kind (".tmp", ".bak"), so that one left by
// a crash is plainly the program's.
std::string TemporaryName(std::string_view kind);

// An open file of the system, closed when the object ends: a descriptor on
// POSIX, a HANDLE on Windows, both held as a number. Either system's "no
// file" (-1, INVALID_HANDLE_VALUE) is kNone.
class FileHandle {
public:
    using Native = std::intptr_t;
    static constexpr Native kNone = -1;

    FileHandle() = default;
    explicit FileHandle(Native file) : file_(file) {}
    FileHandle(FileHandle&& other) noexcept : file_(other.Release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { Close(); }

    bool IsOpen() const { return file_ != kNone; }
    Native Get() const { return file_; }
    Native Release() {
        const Native file = file_;
        file_ = kNone;
        return file;
    }
    void Reset(Native file = kNone) {
        Close();
        file_ = file;
    }
    // Closes the file; false, with the system's error set, where the system
    // reports a failure (a write it had held back that failed).
    bool Close();

private:
    Native file_ = kNone;
};

// Receives the bytes of a drawing as they are formed.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void Write(std::string_view bytes) = 0;
};

class InputFile {
public:
    // Opens an existing file for reading. A folder is refused as well.
    bool Open(std::string_view utf8Path);
    // Reads bytes held in memory in place of a file: a file read once and
    // kept, so that every read of it gives the same bytes whatever becomes
    // of the file meanwhile. The bytes outlive the reads.
    void OpenHeld(std::string_view bytes);
    bool IsOpen() const { return file_.IsOpen() || holding_; }
    // Reads up to size bytes and returns how many it read: fewer at the end
    // of the file, and on an error what it read before the error, after
    // which Failed() is true and every further Read returns 0.
    std::size_t Read(char* buffer, std::size_t size);
    bool Failed() const { return static_cast<bool>(error_); }
    const FileError& Error() const { return error_; }
    // The open file, to ask what it is (core/file_identity.h).
    const FileHandle& File() const { return file_; }
    void Close() {
        file_.Reset();
        holding_ = false;
        held_ = {};
    }

private:
    // One read of the system's, in file_posix.cpp or file_win32.cpp: how
    // many bytes it gave, 0 at the end or on a failure (with its error).
    std::size_t ReadOnce(char* buffer, std::size_t size);

    FileHandle file_;
    FileError error_;
    std::string_view held_;  // what is left of the held bytes
    bool holding_ = false;
};

// A file that is read as it stood when it was opened: opened once, as an
// ordinary file only, and read from its start as often as asked. A FIFO, a
// device, a folder or a socket is refused at once, without a wait; so is a
// path through the system's views of open files (the program's own standard
// input as /dev/stdin, /dev/fd/0 or /proc/self/fd/0, also through a link,
// and anything else in /proc), and on Windows a device's name (CON, NUL,
// COM1..., as WindowsNameRefusal knows them) or the device space (\\.\).
//
// What a change to the file moves is kept when it is opened and checked
// after every read: its size, its time of last change and the time its
// entry changed (st_ctime; on Windows the change time of FILE_BASIC_INFO,
// or where the system keeps none, the file's id and size), so that a file
// rewritten or cut while it is read, even at the same size with its time
// of last change put back, stops the reading (Changed()) rather than give
// bytes half old, half new. On Windows the file is opened sharing reading,
// writing and deleting: a spreadsheet may hold it open meanwhile, and
// saving, put a new file in its place.
class WatchedFile {
public:
    enum class Opened { Yes, Missing, NotAFile, Failed };

    // On Failed, Error() says why.
    Opened Open(std::string_view utf8Path);
    // Up to size bytes; 0 at the end, on a failure (Failed()) and once the
    // file is no longer as it was opened (Changed()).
    std::size_t Read(char* buffer, std::size_t size);
    // Back to the file's start.
    bool Rewind();
    void Close() { file_.Reset(); }

    bool Failed() const { return static_cast<bool>(error_); }
    const FileError& Error() const { return error_; }
    bool Changed() const { return changed_; }
    // The open file, to ask what it is (core/file_identity.h).
    const FileHandle& File() const { return file_; }

private:
    // What a change to the file moves; false when the system cannot say
    // (Error()).
    struct Stamp {
        std::uint64_t size = 0;
        std::int64_t written = 0;
        std::int64_t writtenFraction = 0;
        std::int64_t changed = 0;
        std::int64_t changedFraction = 0;
        bool operator==(const Stamp&) const = default;
    };
    bool StampNow(Stamp& stamp);
    bool Fail(unsigned long code);

    FileHandle file_;
    FileError error_;
    Stamp opened_;
    bool changed_ = false;
};

// A lock on a folder, held by one program at a time for as long as it
// writes there: a file of the program's own in the folder, locked with
// flock (LockFileEx on Windows, which also opens it unshared), which the
// system frees when the program ends, however it ends. A lock file that a
// killed program left behind locks nothing. The folder is known by what it
// is on its disk: two paths of one folder (a link, a bind mount, another
// letter case) take one lock. Released, the file is removed.
class FolderLock {
public:
    enum class Taken { Yes, Busy, Failed };

    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() { Release(); }

    // Takes the lock of the folder, through a file of that name in it;
    // Busy at once when another program holds it. On Failed, Error() says
    // why (a read-only folder, a full disk).
    Taken Take(std::string_view utf8Folder, std::string_view name);
    void Release();
    const FileError& Error() const { return error_; }

private:
    FileHandle file_;
    NativePath path_;
    FileError error_;
};

// A file that is written whole or not at all. Create checks the path and
// opens a hidden temporary file in the same folder; the bytes go there.
// Commit flushes it to the disk and only then puts it in place of the file
// at the path, in one step. Until then, and after any failure, whatever
// stood at the path is left as it was, and the temporary file is removed.
//
// Only an ordinary file is replaced, and only one the user may write: a
// folder, a device, a FIFO or a socket at the path is refused, as are a
// read-only file and another user's file that the user may not write. A
// symbolic link stays, and the file it leads to is replaced. A replaced
// file keeps its permissions (on Windows its attributes and security); a
// new one gets those that any new file in the folder gets.
//
// Writes after the first failure are dropped; the error is the first
// failure's.
class OutputFile final : public ByteSink {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() override;

    bool Create(std::string_view utf8Path);
    void Write(std::string_view bytes) override;
    // Whether the whole file now stands at the path.
    bool Commit();
    // Drops what was written; the path keeps what it had.
    void Discard();
    bool Failed() const { return static_cast<bool>(error_); }
    const FileError& Error() const { return error_; }

private:
    // What a replaced file passes on to the new one: on POSIX its mode,
    // owner and group; on Windows its attributes (in permissions).
    struct Kept {
        std::uint32_t permissions = 0;
        std::uint32_t owner = 0;
        std::uint32_t group = 0;
    };

    void Flush();
    void WriteThrough(std::string_view bytes);
    void Fail(FileError error);
    // The system's side, in file_posix.cpp or file_win32.cpp.
    bool OpenTemporary(std::string_view utf8Path);
    // One write of the system's: how many bytes it took, 0 on a failure.
    std::size_t WriteOnce(std::string_view bytes);
    void FailWithSystemError();
    bool Replace();
    void RemoveTemporary();

    NativePath target_;     // the file that is replaced, or made
    NativePath temporary_;  // empty when there is none
    bool replacing_ = false;
    Kept kept_;
    FileHandle file_;
    std::string buffer_;
    FileError error_;
};

}  // namespace velmoric
