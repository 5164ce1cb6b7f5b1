// Keeps Windows from asking for a disc (the "no disk" box) on this thread
// while it lives: a drive without medium then simply fails. Whatever reads a
// drive off the window's thread (a folder's subfolders, a drive's label)
// reads it through this, since velmoric.exe quiets only the process's own
// start (ui/win32/main.cpp) and the tests and other hosts of the lists do not
// at all. Windows only.
#pragma once

#include <windows.h>

namespace velmoric::facts {

class QuietDriveErrors {
public:
    QuietDriveErrors() { SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous_); }
    ~QuietDriveErrors() { SetThreadErrorMode(previous_, nullptr); }
    QuietDriveErrors(const QuietDriveErrors&) = delete;
    QuietDriveErrors& operator=(const QuietDriveErrors&) = delete;

private:
    DWORD previous_ = 0;
};

}  // namespace velmoric::facts
