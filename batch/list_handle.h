// The list's one handle on the system: opened once, as an ordinary file
// only, and read from the start more than once (to learn its encoding and
// how its numbers are written, then for its rows). A FIFO, a device, a
// folder or a socket is refused at once, without a wait; so is the
// program's own standard input named as a file (/dev/stdin, /dev/fd/0,
// /proc/self/fd/0, also through a link), whatever it comes from, since the
// drawings go beside the list the path names; and anything else in /proc.
//
// The list is read as it was when it was opened: its size and its time of
// last change are kept, and every read checks them, so that a list
// rewritten or cut while the run reads it stops the reading (Changed())
// rather than give a row half old, half new. On Windows the list may stay
// open in Excel meanwhile: it is opened sharing reading, writing and
// deleting, as Excel's own handle and its saving (a new file put in the
// list's place) need. list_handle_posix.cpp and list_handle_win32.cpp hold
// the system calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/file.h"
#include "core/file_error.h"

namespace velmoric::batch {

class ListHandle {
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
    // The system's failure, as data; the sentence is made from it by
    // ReasonText (user_texts.h).
    const FileError& Error() const { return error_; }
    bool Changed() const { return changed_; }

private:
    // What the file's size and time of last change are now; false when
    // the system cannot say (Error()).
    struct Stamp {
        std::uint64_t size = 0;
        std::int64_t seconds = 0;
        std::int64_t fraction = 0;
        bool operator==(const Stamp&) const = default;
    };
    bool StampNow(Stamp& stamp);
    bool Fail(unsigned long code);

    FileHandle file_;
    FileError error_;
    Stamp opened_;
    bool changed_ = false;
};

}  // namespace velmoric::batch
