// Start-up of the program against a bare Qt window with the same controls,
// each started as a process of its own on an X server that this benchmark
// starts itself (Xvfb), in an empty working folder and in one that holds
// ten thousand subfolders. A start is timed from outside the program: from
// just before the process is spawned to the moment the X server reports
// that the process's new top-level window has been drawn whole (the DAMAGE
// extension), after which the process is killed. Neither program carries
// any hook for this.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "bench/support/ratio_reporter.h"
#include "bench/startup/startup_harness.h"

namespace {

using namespace velmoric::bench::startup;

// The X server, the watcher and the two working folders, made once.
struct Stage {
    Xvfb server;
    FrameWatcher watcher{server.Display()};
    WorkingFolders folders{"velmoric-startup"};

    std::optional<Start> Time(const std::string& program, int subfolders) {
        const std::vector<std::string> env =
            EnvironmentWith({{"DISPLAY", server.Display()}, {"QT_QPA_PLATFORM", "xcb"}});
        return watcher.Time({program}, env, folders.Folder(subfolders));
    }
};

std::unique_ptr<Stage>& TheStage() {
    static std::unique_ptr<Stage> stage;
    return stage;
}

void StartProgram(benchmark::State& state, const std::string& program) { TimeStarts(state, *TheStage(), program); }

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
                if (!TheStage()->Time(program, subfolders)) {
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
    // The folder list reads the subfolders off the window's thread: the
    // window shows without waiting for them.
    reporter.PrintRatio("start-up, 10 000 subfolders in it: program / bare window", "BM_StartVelmoric/10000",
                        "BM_StartBareWindow/10000", 1.15, kStartupSteadyCv);
    TheStage().reset();
    benchmark::Shutdown();
    return 0;
}
