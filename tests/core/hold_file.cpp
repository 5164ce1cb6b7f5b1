// Holds a file open without sharing it, as another program may hold a
// drawing: hold_file FILE READY RELEASE [MS] opens FILE, sets the named
// event READY and keeps the file until the named event RELEASE is set, or
// for MS milliseconds at the most, as a virus scanner holds a file that was
// just written.
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 4 && argc != 5) return 2;
    DWORD holdMs = 60000;
    if (argc == 5) {
        holdMs = 0;
        for (const wchar_t* digit = argv[4]; *digit != L'\0'; ++digit) {
            if (*digit < L'0' || *digit > L'9') return 2;
            holdMs = holdMs * 10 + static_cast<DWORD>(*digit - L'0');
        }
    }
    const HANDLE file = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    const HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
    const HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, argv[3]);
    if (ready == nullptr || release == nullptr) return 1;
    SetEvent(ready);
    WaitForSingleObject(release, holdMs);
    CloseHandle(file);
    return 0;
}
