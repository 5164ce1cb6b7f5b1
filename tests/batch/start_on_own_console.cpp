// Starts a program on a console of its own, as Explorer, Task Scheduler, a
// service or a robot of RPA starts a console program, and waits for it:
//   start_on_own_console MILLISECONDS PROGRAM [ARGUMENTS...]
// Its exit code is the program's; 124 (as timeout(1) says) when the program
// was still running after MILLISECONDS (waiting for Enter), after it has
// been ended; 125 when it could not be started. program_test.sh starts it under its own name and,
// copied, as explorer.exe.
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

// An argument as the C runtime splits it back: in quotes, with its quotes
// and the backslashes before them doubled.
std::wstring Quoted(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    const DWORD wait = static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10));
    std::wstring command;
    for (int at = 2; at < argc; ++at) {
        if (!command.empty()) command += L' ';
        command += Quoted(argv[at]);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr, nullptr,
                        &startup, &process)) {
        return 125;
    }
    CloseHandle(process.hThread);
    constexpr DWORD kStillRunning = 124;
    DWORD code = kStillRunning;
    if (WaitForSingleObject(process.hProcess, wait) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &code);
    } else {
        TerminateProcess(process.hProcess, kStillRunning);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}
