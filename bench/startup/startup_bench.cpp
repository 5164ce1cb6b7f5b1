// Start-up of the program against a bare Qt window with the same controls,
// each started as a process of its own on an X server that this benchmark
// starts itself (Xvfb), in an empty working folder and in one that holds
// ten thousand subfolders. A start is timed from outside the program: from
// just before the process is spawned to the moment the X server reports
// that the process's new top-level window has been drawn whole (the DAMAGE
// extension), after which the process is killed. Neither program carries
// any hook for this.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "ratio_reporter.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSubfolders = 10000;
// A start goes through the loader, the page cache, the font cache and the X
// server, all shared with whatever else the machine does: its repetitions
// scatter more than those of a loop in one process. Beyond this they say
// too little.
constexpr double kStartupSteadyCv = 0.15;
// The pause before each start.
constexpr auto kSettle = std::chrono::milliseconds(50);
// A start that shows nothing within this long has failed.
constexpr auto kPatience = std::chrono::seconds(30);

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Spawns argv with the environment env, in folder (this one's when empty),
// its output discarded; keepFd, if given, becomes its descriptor 3.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& folder,
            int keepFd = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (keepFd >= 0) posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> vars;
    for (const std::string& var : env) vars.push_back(const_cast<char*>(var.c_str()));
    vars.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), vars.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(failed));
    return pid;
}

// This process's environment with each name of set given its value.
std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& set) {
    std::vector<std::string> env;
    for (char** var = environ; *var; ++var) {
        const std::string entry = *var;
        bool replaced = false;
        for (const auto& [name, value] : set) replaced = replaced || entry.rfind(name + '=', 0) == 0;
        if (!replaced) env.push_back(entry);
    }
    for (const auto& [name, value] : set) env.push_back(name + '=' + value);
    return env;
}

// An X server of our own for the length of the run.
class Xvfb {
public:
    Xvfb() {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        // Xvfb writes its display number to fd 3 once it takes connections.
        pid_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                     EnvironmentWith({}), "", ready[1]);
        close(ready[1]);
        std::string number;
        pollfd fd{ready[0], POLLIN, 0};
        char c = 0;
        while (poll(&fd, 1, 20000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
        close(ready[0]);
        if (number.empty()) {
            Stop();
            throw std::runtime_error("Xvfb did not start (Debian package xvfb)");
        }
        display_ = ':' + number;
    }
    ~Xvfb() { Stop(); }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    const std::string& Display() const { return display_; }

private:
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    pid_t pid_ = -1;
    std::string display_;
};

// One start: wall time to the first whole frame, and the CPU time the
// process had used when it was killed just after.
struct Start {
    double seconds;
    double cpuSeconds;
};

// Watches the X server for new top-level windows and their drawing.
class FrameWatcher {
public:
    explicit FrameWatcher(const std::string& display) : display_(display) {
        connection_ = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(connection_)) throw std::runtime_error("cannot connect to " + display);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
        if (!damage || !damage->present) throw std::runtime_error("the X server has no DAMAGE extension");
        damageNotify_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(
            connection_, xcb_damage_query_version(connection_, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr));
        const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &events);
        xcb_flush(connection_);
    }
    ~FrameWatcher() { xcb_disconnect(connection_); }
    FrameWatcher(const FrameWatcher&) = delete;
    FrameWatcher& operator=(const FrameWatcher&) = delete;

    // Starts program in folder and waits for its window's first whole frame.
    std::optional<Start> Time(const std::string& program, const std::string& folder) {
        Settle();
        Drain();
        const std::vector<std::string> env =
            EnvironmentWith({{"DISPLAY", display_}, {"QT_QPA_PLATFORM", "xcb"}});
        const Clock::time_point begin = Clock::now();
        const pid_t pid = Spawn({program}, env, folder);
        const std::optional<Clock::time_point> shown = WaitForFrame(pid, begin + kPatience);
        kill(pid, SIGKILL);
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        if (!shown) return std::nullopt;
        const auto cpu = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        return Start{Seconds(*shown - begin), cpu(usage.ru_utime) + cpu(usage.ru_stime)};
    }

private:
    // Lets the X server finish with the last client, and the machine with
    // the last process, before the next start is timed.
    void Settle() {
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        std::this_thread::sleep_for(kSettle);
    }

    void Drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) free(event);
    }

    // Every new top-level window gets a damage record at once, before it can
    // be mapped; the mapped one is done when its damage covers it whole.
    std::optional<Clock::time_point> WaitForFrame(pid_t pid, Clock::time_point deadline) {
        xcb_window_t mapped = XCB_NONE;
        std::set<xcb_window_t> watched;
        int left = 0, top = 0, right = 0, bottom = 0;
        for (;;) {
            std::unique_ptr<xcb_generic_event_t, decltype(&free)> event(xcb_poll_for_event(connection_), &free);
            if (!event) {
                if (xcb_connection_has_error(connection_)) return std::nullopt;
                if (waitpid(pid, nullptr, WNOHANG) == pid) return std::nullopt;  // ended without a window
                const auto left_ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                if (left_ms.count() <= 0) return std::nullopt;
                pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
                poll(&fd, 1, int(std::min<long long>(left_ms.count(), 50)));
                continue;
            }
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event.get());
                if (created->parent == root_ && !created->override_redirect) {
                    xcb_damage_create(connection_, xcb_generate_id(connection_), created->window,
                                      XCB_DAMAGE_REPORT_LEVEL_BOUNDING_BOX);
                    xcb_flush(connection_);
                    watched.insert(created->window);
                }
            } else if (type == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
                if (map->event == root_ && !map->override_redirect && watched.count(map->window)) {
                    mapped = map->window;
                }
            } else if (type == damageNotify_) {
                const auto* damage = reinterpret_cast<const xcb_damage_notify_event_t*>(event.get());
                if (damage->drawable != mapped) continue;
                const Clock::time_point now = Clock::now();
                const xcb_rectangle_t& area = damage->area;
                if (right == 0) {
                    left = area.x, top = area.y, right = area.x + area.width, bottom = area.y + area.height;
                } else {
                    left = std::min<int>(left, area.x), top = std::min<int>(top, area.y);
                    right = std::max(right, area.x + area.width), bottom = std::max(bottom, area.y + area.height);
                }
                if (left <= 0 && top <= 0 && right >= damage->geometry.width && bottom >= damage->geometry.height) {
                    return now;
                }
            }
        }
    }

    std::string display_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    uint8_t damageNotify_ = 0;
};

// The X server, the watcher and the two working folders, made once.
struct Stage {
    Xvfb server;
    FrameWatcher watcher{server.Display()};
    fs::path top;
    fs::path empty;
    fs::path crowded;

    Stage() {
        top = velmoric::bench::MakeTemporaryFolder("velmoric-startup");
        empty = top / "empty";
        crowded = top / "crowded";
        fs::create_directories(empty);
        velmoric::bench::MakeSubfolders(crowded, kSubfolders);
        // The new folders' write-back would otherwise fall into the starts.
        ::sync();
    }
    ~Stage() {
        std::error_code ec;
        fs::remove_all(top, ec);
    }

    const fs::path& Folder(int subfolders) const { return subfolders > 0 ? crowded : empty; }
};

std::unique_ptr<Stage>& TheStage() {
    static std::unique_ptr<Stage> stage;
    return stage;
}

void StartProgram(benchmark::State& state, const std::string& program) {
    const std::string folder = TheStage()->Folder(int(state.range(0))).string();
    for (auto _ : state) {
        const std::optional<Start> start = TheStage()->watcher.Time(program, folder);
        if (!start) {
            state.SkipWithError("the window did not show");
            break;
        }
        state.SetIterationTime(start->seconds);
        state.counters[velmoric::bench::kCpuCounter] = start->cpuSeconds;
    }
}

// The program as a user starts it.
void BM_StartVelmoric(benchmark::State& state) { StartProgram(state, VELMORIC_PROGRAM); }
BENCHMARK(BM_StartVelmoric)->Arg(0)->Arg(kSubfolders)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// A bare window with the same controls.
void BM_StartBareWindow(benchmark::State& state) { StartProgram(state, VELMORIC_BARE_WINDOW); }
BENCHMARK(BM_StartBareWindow)->Arg(0)->Arg(kSubfolders)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char* argv[]) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        TheStage() = std::make_unique<Stage>();
        // One start of each first, so that neither pays for cold caches.
        for (const char* program : {VELMORIC_PROGRAM, VELMORIC_BARE_WINDOW}) {
            for (const int subfolders : {0, kSubfolders}) {
                if (!TheStage()->watcher.Time(program, TheStage()->Folder(subfolders).string())) {
                    std::fprintf(stderr, "%s showed no window\n", program);
                    return 1;
                }
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "start-up benchmark: %s\n", e.what());
        return 1;
    }
    velmoric::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("start-up, empty working folder: program / bare window", "BM_StartVelmoric/0",
                        "BM_StartBareWindow/0", 1.2, kStartupSteadyCv);
    reporter.PrintRatio("start-up, 10 000 subfolders in it: program / bare window", "BM_StartVelmoric/10000",
                        "BM_StartBareWindow/10000", 1.5, kStartupSteadyCv);
    TheStage().reset();
    benchmark::Shutdown();
    return 0;
}
