// What the start-up benchmarks share: an X server of their own (Xvfb), a
// watcher that times a program started as a process from the spawn to the
// moment the X server reports that its new top-level window has been drawn
// whole (the DAMAGE extension), and the working folders the starts run in.
// The process is killed once its window is whole; neither program carries
// any hook for this.
#pragma once

#include <sys/types.h>
#include <xcb/xcb.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/ratio_reporter.h"

namespace velmoric::bench::startup {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline constexpr int kSubfolders = 10000;
// A start goes through the loader, the page cache, the font cache and the X
// server, all shared with whatever else the machine does: its repetitions
// scatter more than those of a loop in one process. Beyond this they say
// too little.
inline constexpr double kStartupSteadyCv = 0.15;

// Spawns argv with the environment env, in folder (this one's when empty),
// its output discarded; keepFd, if given, becomes its descriptor 3, and
// inputFd its standard input.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& folder,
            int keepFd = -1, int inputFd = -1);

// Runs argv to its end as Spawn does; true when it exits with 0.
bool Run(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& folder = {});

// This process's environment with each name of set given its value.
std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& set);

// An X server of our own for the length of the run.
class Xvfb {
public:
    Xvfb();
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    const std::string& Display() const { return display_; }

private:
    void Stop();

    pid_t pid_ = -1;
    std::string display_;
};

// One start: wall time to the first whole frame, and the CPU time the
// process had used when it was killed just after.
struct Start {
    double seconds;
    double cpuSeconds;
};

// Which new top-level window is the program's.
struct WindowMatch {
    // The window's title (_NET_WM_NAME, else WM_NAME); empty: the first
    // window mapped.
    std::string title;
    // Whether windows that bypass the window manager count too (Wine's when
    // it is told to manage its windows itself).
    bool overrideRedirect = false;
};

// Watches the X server for new top-level windows and their drawing.
class FrameWatcher {
public:
    explicit FrameWatcher(const std::string& display, WindowMatch match = {});
    ~FrameWatcher();
    FrameWatcher(const FrameWatcher&) = delete;
    FrameWatcher& operator=(const FrameWatcher&) = delete;

    const std::string& Display() const { return display_; }

    // Starts argv with the environment env in folder and waits for its
    // window's first whole frame.
    std::optional<Start> Time(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                              const std::string& folder);

private:
    xcb_atom_t Atom(const char* name);
    std::string Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type);
    bool IsTheProgram(xcb_window_t window);
    // Lets the X server finish with the last client, and the machine with
    // the last process, before the next start is timed.
    void Settle();
    void Drain();
    std::optional<Clock::time_point> WaitForFrame(pid_t pid, Clock::time_point deadline);

    std::string display_;
    WindowMatch match_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    xcb_atom_t netWmName_ = XCB_NONE;
    xcb_atom_t utf8String_ = XCB_NONE;
    uint8_t damageNotify_ = 0;
};

// The two working folders of the starts, made once: an empty one and one
// that holds kSubfolders subfolders.
class WorkingFolders {
public:
    explicit WorkingFolders(const std::string& prefix);
    ~WorkingFolders();
    WorkingFolders(const WorkingFolders&) = delete;
    WorkingFolders& operator=(const WorkingFolders&) = delete;

    const fs::path& Top() const { return top_; }
    std::string Folder(int subfolders) const { return (subfolders > 0 ? crowded_ : empty_).string(); }

private:
    fs::path top_;
    fs::path empty_;
    fs::path crowded_;
};

// Times one start of program a benchmark iteration, with stage (whose
// Time(program, subfolders) gives a Start or nothing) in the working folder
// of state.range(0) subfolders; wall time as the iteration's manual time,
// CPU time as a counter.
template <typename Stage>
void TimeStarts(benchmark::State& state, Stage& stage, const std::string& program) {
    for (auto _ : state) {
        const std::optional<Start> start = stage.Time(program, static_cast<int>(state.range(0)));
        if (!start) {
            state.SkipWithError("the window did not show");
            break;
        }
        state.SetIterationTime(start->seconds);
        state.counters[kCpuCounter] = start->cpuSeconds;
    }
}

}  // namespace velmoric::bench::startup
