// Start-up of the Windows program (velmoric.exe) against a bare Win32 window
// with the same controls, both started through Wine, timed as the Linux
// start-up is (startup_harness.h): from the spawn of `wine` to the X
// server's report that the program's new top-level window has been drawn
// whole, in an empty working folder and in one with ten thousand subfolders.
//
// Both run in the Wine prefix named by --prefix, which scripts/bench sets up
// as the Windows tests' own is (scripts/lib/wine.sh), with the environment
// that set-up exports. The Wine server is kept running across the starts
// (wineserver -p), and a console process is kept open beside them so that
// Wine's desktop and service processes stay up too, as Windows' do: neither
// side pays for starting Wine itself. The window timed is the one whose title
// is the program's caption (Wine may map others).
//
// Usage: velmoric_wine_startup_bench --program=velmoric.exe
//          --bare_window=velmoric_bare_window.exe --prefix=FOLDER [benchmark flags]
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "bench/startup/startup_harness.h"
#include "ui/facts/window_facts.h"

namespace {

using namespace velmoric::bench::startup;

struct Options {
    std::string program;
    std::string bareWindow;
    std::string prefix;
};

Options& TheOptions() {
    static Options options;
    return options;
}

// Takes this program's own flags out of argv; false when one is missing.
bool TakeOptions(int& argc, char* argv[]) {
    Options& options = TheOptions();
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto take = [&arg](std::string_view flag, std::string& value) {
            if (arg.rfind(flag, 0) != 0) return false;
            value = fs::absolute(std::string(arg.substr(flag.size()))).string();
            return true;
        };
        if (!take("--program=", options.program) && !take("--bare_window=", options.bareWindow) &&
            !take("--prefix=", options.prefix)) {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    return !options.program.empty() && !options.bareWindow.empty() && !options.prefix.empty();
}

// User and system CPU time of a running process so far, in seconds; 0 once
// it is gone.
double CpuSecondsOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The fields after the command name, which is in parentheses and may
    // hold blanks: state is field 3, utime 14 and stime 15.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number >= 14) ticks += std::stod(field);
    }
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// The X server, the Wine prefix with its server and desktop, the watcher and
// the two working folders, made once.
class Stage {
public:
    Stage() {
        const Options& options = TheOptions();
        unsetenv("WAYLAND_DISPLAY");
        env_ = EnvironmentWith({{"DISPLAY", server_.Display()}, {"WINEPREFIX", options.prefix}});
        // A server of the prefix left from an earlier run would stay for good.
        Run({"wineserver", "-k"}, env_);

        // A server that stays, whose CPU time is read around each start.
        wineServer_ = Spawn({"wineserver", "-f", "-p"}, env_, "");
        // It takes programs once it has made its socket in its own folder,
        // where it works.
        const fs::path socket = fs::path("/proc") / std::to_string(wineServer_) / "cwd" / "socket";
        for (int i = 0; i < 200 && !fs::exists(socket); ++i) {
            if (waitpid(wineServer_, nullptr, WNOHANG) == wineServer_) wineServer_ = -1;
            if (wineServer_ < 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (wineServer_ < 0 || !fs::exists(socket)) {
            Stop();
            throw std::runtime_error("the Wine server did not start");
        }
        // A console that waits on a pipe keeps Wine's desktop (explorer) and
        // services up between the starts.
        int input[2];
        if (pipe2(input, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        keepAlive_ = Spawn({"wine", "cmd.exe"}, env_, folders_.Top().string(), -1, input[0]);
        close(input[0]);
        keepAliveInput_ = input[1];
    }
    ~Stage() { Stop(); }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // The start's CPU time counts the Wine server's work for it too.
    std::optional<Start> Time(const std::string& program, int subfolders) {
        const double serverBefore = CpuSecondsOf(wineServer_);
        std::optional<Start> start = watcher_.Time({"wine", program}, env_, folders_.Folder(subfolders));
        if (start) start->cpuSeconds += CpuSecondsOf(wineServer_) - serverBefore;
        return start;
    }

private:
    // Ends every process of the prefix, the server last.
    void Stop() {
        if (keepAliveInput_ >= 0) close(keepAliveInput_);
        keepAliveInput_ = -1;
        Run({"wineserver", "-k"}, env_);
        for (pid_t* pid : {&keepAlive_, &wineServer_}) {
            if (*pid > 0) waitpid(*pid, nullptr, 0);
            *pid = -1;
        }
    }

    Xvfb server_;
    FrameWatcher watcher_{server_.Display(), WindowMatch{std::string(velmoric::facts::kWindowCaption), true}};
    WorkingFolders folders_{"velmoric-wine-startup"};
    std::vector<std::string> env_;
    pid_t wineServer_ = -1;
    pid_t keepAlive_ = -1;
    int keepAliveInput_ = -1;
};

std::unique_ptr<Stage>& TheStage() {
    static std::unique_ptr<Stage> stage;
    return stage;
}

void StartProgram(benchmark::State& state, const std::string& program) { TimeStarts(state, *TheStage(), program); }

// The program as a user starts it.
void BM_WineStartVelmoric(benchmark::State& state) { StartProgram(state, TheOptions().program); }
BENCHMARK(BM_WineStartVelmoric)
    ->Arg(0)
    ->Arg(kSubfolders)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A bare Win32 window with the same controls.
void BM_WineStartBareWindow(benchmark::State& state) { StartProgram(state, TheOptions().bareWindow); }
BENCHMARK(BM_WineStartBareWindow)
    ->Arg(0)
    ->Arg(kSubfolders)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char* argv[]) {
    if (!TakeOptions(argc, argv)) {
        std::fprintf(stderr, "usage: %s --program=EXE --bare_window=EXE --prefix=FOLDER [benchmark flags]\n", argv[0]);
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        TheStage() = std::make_unique<Stage>();
        // One start of each first, so that neither pays for cold caches.
        for (const std::string& program : {TheOptions().program, TheOptions().bareWindow}) {
            for (const int subfolders : {0, kSubfolders}) {
                if (!TheStage()->Time(program, subfolders)) {
                    std::fprintf(stderr, "%s showed no window under Wine\n", program.c_str());
                    TheStage().reset();
                    return 1;
                }
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Wine start-up benchmark: %s\n", e.what());
        TheStage().reset();
        return 1;
    }
    velmoric::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("start-up under Wine, empty working folder: velmoric.exe / bare Win32 window",
                        "BM_WineStartVelmoric/0", "BM_WineStartBareWindow/0", 1.2, kStartupSteadyCv);
    reporter.PrintRatio("start-up under Wine, 10 000 subfolders in it: velmoric.exe / bare Win32 window",
                        "BM_WineStartVelmoric/10000", "BM_WineStartBareWindow/10000", 1.2, kStartupSteadyCv);
    TheStage().reset();
    benchmark::Shutdown();
    return 0;
}
