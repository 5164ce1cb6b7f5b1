// The list's one handle on the system: opened once, as an ordinary file
// only, and read from the start twice (once to learn its encoding). A FIFO,
// a device, a folder or a socket is refused at once, without a wait; so is
// the program's own standard input named as a file (/dev/stdin, /dev/fd/0,
// /proc/self/fd/0, also through a link), whatever it comes from, since the
// drawings go beside the list the path names; and anything else in /proc. list_handle_posix.cpp and list_handle_win32.cpp
// hold the system calls.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "file.h"

namespace velmoric::batch {

class ListHandle {
public:
    enum class Opened { Yes, Missing, NotAFile, Failed };

    // On Missing and Failed, Reason() says why.
    Opened Open(std::string_view utf8Path);
    // Up to size bytes; 0 at the end, and on a failure (Failed()).
    std::size_t Read(char* buffer, std::size_t size);
    // Back to the file's start.
    bool Rewind();
    void Close() { file_.Reset(); }

    bool Failed() const { return !reason_.empty(); }
    const std::string& Reason() const { return reason_; }

private:
    FileHandle file_;
    std::string reason_;
};

}  // namespace velmoric::batch
