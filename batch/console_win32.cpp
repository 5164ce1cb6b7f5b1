#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <string>

#include "batch/batch_texts.h"
#include "batch/console.h"
#include "core/user_texts.h"
#include "core/utf16.h"

namespace velmoric::batch {

namespace {

std::atomic<bool> stopAsked{false};
std::atomic<bool> closing{false};
// Set when the run has written all it writes; the console's closing waits
// for it.
HANDLE finished = nullptr;

// Longest the system lets a console's closing wait is 5 seconds, after
// which it ends the program; the row being drawn and the results list are
// done well before.
constexpr DWORD kCloseWait = 4500;

BOOL WINAPI OnControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            stopAsked = true;
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // The program ends when this returns: the run finishes its row
            // and the results list first.
            closing = true;
            stopAsked = true;
            if (finished != nullptr) WaitForSingleObject(finished, kCloseWait);
            return TRUE;
        default:
            return FALSE;
    }
}

// Writes a line (which may hold line breaks) to a standard handle: to a
// console in UTF-16, whatever its code page; to a pipe or a file in UTF-8,
// every line ending in CR LF. False, with the system's error set, when it
// could not be written whole.
bool WriteLine(DWORD which, std::string_view text) {
    const HANDLE out = GetStdHandle(which);
    // No handle at all (a program started without one) takes nothing.
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return true;
    DWORD mode = 0;
    if (GetConsoleMode(out, &mode)) {
        const std::wstring wide = Utf8ToWide(text) + L"\n";
        for (std::size_t at = 0; at < wide.size();) {
            DWORD written = 0;
            const auto size = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
            if (!WriteConsoleW(out, wide.data() + at, size, &written, nullptr)) return false;
            if (written == 0) {
                SetLastError(ERROR_WRITE_FAULT);
                return false;
            }
            at += written;
        }
        return true;
    }
    std::string bytes;
    bytes.reserve(text.size() + 2);
    for (const char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    bytes += "\r\n";
    for (std::size_t at = 0; at < bytes.size();) {
        DWORD written = 0;
        const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, 1 << 20));
        if (!WriteFile(out, bytes.data() + at, size, &written, nullptr)) return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        at += written;
    }
    return true;
}

// The file name of the program that started this one ("explorer.exe"), or
// "" where it has ended or cannot be seen. A process number is given again
// once its process has ended: a parent that began after this program is
// not its parent.
std::string ParentName() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return {};
    const DWORD self = GetCurrentProcessId();
    DWORD parent = 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == self) parent = entry.th32ParentProcessID;
    }
    std::wstring name;
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); parent != 0 && more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == parent) name = entry.szExeFile;
    }
    CloseHandle(snapshot);
    if (name.empty()) return {};
    const auto started = [](DWORD id, FILETIME& when) {
        const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
        if (process == nullptr) return false;
        FILETIME ended{}, kernel{}, user{};
        const bool known = GetProcessTimes(process, &when, &ended, &kernel, &user) != 0;
        CloseHandle(process);
        return known;
    };
    FILETIME parentStart{}, selfStart{};
    if (started(parent, parentStart) && started(self, selfStart) && CompareFileTime(&parentStart, &selfStart) > 0) {
        return {};
    }
    return WideToUtf8(name);
}

bool IsConsole(DWORD which) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

ConsoleStart HowStarted() {
    // Explorer gives a console program a console of its own; a command
    // prompt or a script shares theirs. Another program may give it one of
    // its own too: the parent tells them apart.
    DWORD processes[2] = {};
    ConsoleStart start;
    start.aloneOnConsole = GetConsoleProcessList(processes, 2) == 1;
    if (!start.aloneOnConsole) return start;
    start.inputIsConsole = IsConsole(STD_INPUT_HANDLE);
    start.outputIsConsole = IsConsole(STD_OUTPUT_HANDLE);
    start.parentName = ParentName();
    return start;
}

}  // namespace

SystemConsole::SystemConsole() {
    waitsAtEnd_ = WaitsForEnter(HowStarted());
    finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnControl, TRUE);
}

SystemConsole::~SystemConsole() { Finished(); }

void SystemConsole::Line(std::string_view text) {
    if (failed_) return;
    if (!WriteLine(STD_OUTPUT_HANDLE, Visible(text, "\n"))) OutputFailed(GetLastError());
}

void SystemConsole::Error(std::string_view text) {
    // Nothing is left to say it on.
    static_cast<void>(WriteLine(STD_ERROR_HANDLE, Visible(text, "\n")));
}

void SystemConsole::OutputFailed(unsigned long error) {
    failed_ = true;
    const bool closed = error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
    Error(texts::OutputLost(closed ? std::string(texts::kOutputClosed) : ReasonForSystemError(error)));
}

bool SystemConsole::StopAsked() const { return stopAsked; }

void SystemConsole::WaitForEnter() {
    if (closing) return;
    const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE) return;
    Line(texts::kPressEnter);
    // Keys pressed while the list was drawn do not close it unseen.
    FlushConsoleInputBuffer(input);
    wchar_t typed[64];
    DWORD count = 0;
    // The console reads whole lines: ReadConsoleW returns at Enter.
    while (!closing && ReadConsoleW(input, typed, 64, &count, nullptr) && count > 0) {
        if (std::wmemchr(typed, L'\r', count) != nullptr || std::wmemchr(typed, L'\n', count) != nullptr) break;
    }
    CloseHandle(input);
}

void SystemConsole::Finished() {
    if (finished != nullptr) SetEvent(finished);
}

}  // namespace velmoric::batch
