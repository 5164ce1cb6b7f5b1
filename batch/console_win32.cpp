#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "batch_texts.h"
#include "console.h"
#include "utf16.h"

namespace velmoric::batch {

namespace {

// Writes a line (which may hold line breaks) to a standard handle: to a
// console in UTF-16, whatever its code page; to a pipe or a file in UTF-8,
// every line ending in CR LF.
void WriteLine(DWORD which, std::string_view text) {
    const HANDLE out = GetStdHandle(which);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0;
    if (GetConsoleMode(out, &mode)) {
        const std::wstring wide = Utf8ToWide(text) + L"\n";
        for (std::size_t at = 0; at < wide.size();) {
            DWORD written = 0;
            const auto size = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
            if (!WriteConsoleW(out, wide.data() + at, size, &written, nullptr) || written == 0) return;
            at += written;
        }
        return;
    }
    std::string bytes;
    for (const char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    bytes += "\r\n";
    for (std::size_t at = 0; at < bytes.size();) {
        DWORD written = 0;
        const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, 1 << 20));
        if (!WriteFile(out, bytes.data() + at, size, &written, nullptr) || written == 0) return;
        at += written;
    }
}

}  // namespace

SystemConsole::SystemConsole() {
    // Explorer gives a console program a console of its own; a command
    // prompt, a script or another program shares theirs.
    DWORD processes[2] = {};
    closesWithProgram_ = GetConsoleProcessList(processes, 2) == 1;
}

SystemConsole::~SystemConsole() = default;

void SystemConsole::Line(std::string_view text) { WriteLine(STD_OUTPUT_HANDLE, text); }

void SystemConsole::Error(std::string_view text) { WriteLine(STD_ERROR_HANDLE, text); }

void SystemConsole::WaitForEnter() {
    const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE) return;
    Line(texts::kPressEnter);
    // Keys pressed while the list was drawn do not close it unseen.
    FlushConsoleInputBuffer(input);
    wchar_t typed[64];
    DWORD count = 0;
    // The console reads whole lines: ReadConsoleW returns at Enter.
    while (ReadConsoleW(input, typed, 64, &count, nullptr) && count > 0) {
        if (std::wmemchr(typed, L'\r', count) != nullptr || std::wmemchr(typed, L'\n', count) != nullptr) break;
    }
    CloseHandle(input);
}

}  // namespace velmoric::batch
