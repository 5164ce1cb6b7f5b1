// Where the Windows window's start goes: starts velmoric's window as the
// program does, a number of times, each in a process of its own, and prints
// each step of the start (win32/start_trace.h) with the median of its times
// and their spread, in milliseconds from the end of the step before; the
// first step from the process's creation, the last ("painted") the window
// drawn whole.
//
// Usage, under Wine in the working folder to be timed:
//   velmoric_start_trace.exe [starts]     (11 when not given)
// It runs itself with --once for each start, which prints one line of
// "step=microseconds" pairs since the process was created.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "ui/win32/start_trace.h"
#include "ui/win32/velmoric_window.h"

namespace {

// Microseconds since this process was created.
long long SinceCreation() {
    FILETIME creation, exit, kernel, user, now;
    GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user);
    GetSystemTimePreciseAsFileTime(&now);
    const auto value = [](const FILETIME& time) {
        return static_cast<long long>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    };
    return (value(now) - value(creation)) / 10;
}

std::vector<std::pair<std::string, long long>>& Steps() {
    static std::vector<std::pair<std::string, long long>> steps;
    return steps;
}

void Note(const char* step) { Steps().emplace_back(step, SinceCreation()); }

// One start, as wWinMain starts the program; prints its steps.
int Once(HINSTANCE instance) {
    Note("process");
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    Note("common controls");
    velmoric::win32::SetStartTrace(Note);
    {
        velmoric::win32::Velmoric window({}, instance);
        if (!window.Handle()) return 1;
        ShowWindow(window.Handle(), SW_SHOWNORMAL);
        Note("shown");
        UpdateWindow(window.Handle());
        Note("painted");
        velmoric::win32::SetStartTrace(nullptr);
    }
    for (const auto& [step, time] : Steps()) std::printf("%s=%lld\n", step.c_str(), time);
    std::printf("end\n");
    std::fflush(stdout);
    return 0;
}

// Runs this program with --once and gives its lines.
std::vector<std::string> RunOnce() {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    if (!CreatePipe(&read, &write, &inherit, 0)) return {};
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --once";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    const BOOL started =
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    CloseHandle(write);
    std::string output;
    if (started) {
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0) output.append(buffer, got);
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    CloseHandle(read);
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t end; (end = output.find('\n', begin)) != std::string::npos; begin = end + 1) {
        std::string line = output.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
    if (argc > 1 && std::wcscmp(argv[1], L"--once") == 0) return Once(GetModuleHandleW(nullptr));
    const int starts = argc > 1 ? std::max(1, _wtoi(argv[1])) : 11;
    // The steps in their order, each with its times in milliseconds.
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> times;
    RunOnce();  // Once first, so that no start pays for cold caches.
    for (int start = 0; start < starts; ++start) {
        long long before = 0;
        std::map<std::string, int> seen;
        for (const std::string& line : RunOnce()) {
            const std::size_t equals = line.rfind('=');
            if (equals == std::string::npos) continue;
            const long long at = std::atoll(line.c_str() + equals + 1);
            // A step that comes twice (none at start) is told apart.
            std::string step = line.substr(0, equals);
            if (++seen[step] > 1) step += " (" + std::to_string(seen[step]) + ")";
            if (times.find(step) == times.end()) order.push_back(step);
            times[step].push_back(static_cast<double>(at - before) / 1000.0);
            before = at;
        }
    }
    std::printf("%-22s %9s %9s %9s   (ms, %d starts)\n", "step", "median", "min", "max", starts);
    double total = 0;
    for (const std::string& step : order) {
        std::vector<double>& values = times[step];
        const double median = Median(values);
        total += median;
        std::printf("%-22s %9.2f %9.2f %9.2f\n", step.c_str(), median, *std::min_element(values.begin(), values.end()),
                    *std::max_element(values.begin(), values.end()));
    }
    std::printf("%-22s %9.2f\n", "sum of medians", total);
    return 0;
}
