// Opening a folder that holds ten thousand subfolders: the folder list
// (listing and sorting on a thread of its own, showing) against listing the
// same folder with QDir; and how long the window's thread is held before the
// list shows the folder's chain.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

#include "ui/qt/folder_list.h"
#include "bench/support/ratio_reporter.h"

namespace {

constexpr int kSubfolders = 10000;

// Two sibling folders of kSubfolders subfolders each, made once per run.
struct LargeFolders {
    QTemporaryDir root;
    QString first;
    QString second;

    LargeFolders() {
        first = root.filePath(QStringLiteral("first"));
        second = root.filePath(QStringLiteral("second"));
        for (const QString& folder : {first, second}) {
            QDir dir;
            dir.mkpath(folder);
            dir.setPath(folder);
            // Names of the kinds a shop has: numbered parts, jobs, Japanese.
            for (int i = 0; i < kSubfolders; ++i) {
                switch (i % 3) {
                    case 0: dir.mkdir(QStringLiteral("part%1").arg(i)); break;
                    case 1: dir.mkdir(QStringLiteral("Job_%1").arg(i)); break;
                    default: dir.mkdir(QStringLiteral("図面 %1").arg(i)); break;
                }
            }
        }
    }
};

const LargeFolders& Folders() {
    static const LargeFolders folders;
    return folders;
}

// QDir's own listing, sorted by name as QDir sorts by default.
void BM_ListWithQDir(benchmark::State& state) {
    const QString folder = Folders().first;
    for (auto _ : state) {
        QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        benchmark::DoNotOptimize(names);
    }
}
BENCHMARK(BM_ListWithQDir)->Unit(benchmark::kMillisecond);

// The bare listing, in the order the file system gives.
void BM_ListWithQDirUnsorted(benchmark::State& state) {
    const QString folder = Folders().first;
    for (auto _ : state) {
        QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
        benchmark::DoNotOptimize(names);
    }
}
BENCHMARK(BM_ListWithQDirUnsorted)->Unit(benchmark::kMillisecond);

// Waits for the subfolders that the list reads on a thread of its own.
void WaitForSubfolders(const velmoric::qt::FolderList& list) {
    while (list.Listing()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// From the folder chosen to its subfolders drawn.
void BM_OpenInFolderList(benchmark::State& state) {
    const LargeFolders& folders = Folders();
    velmoric::qt::FolderList list;
    list.resize(185, 230);
    list.show();
    QCoreApplication::processEvents();
    bool first = true;
    for (auto _ : state) {
        // Each round opens the other folder, so every round lists one.
        list.SetPath(first ? folders.first : folders.second);
        first = !first;
        WaitForSubfolders(list);
        // Lays the entries out and paints what the list shows.
        QCoreApplication::processEvents();
        list.viewport()->repaint();
    }
}
BENCHMARK(BM_OpenInFolderList)->Unit(benchmark::kMillisecond);

// From the folder chosen to its chain drawn: what the window's thread spends
// before it answers again. The subfolders are waited for outside the timing.
void BM_ShowChainInFolderList(benchmark::State& state) {
    const LargeFolders& folders = Folders();
    velmoric::qt::FolderList list;
    list.resize(185, 230);
    list.show();
    QCoreApplication::processEvents();
    bool first = true;
    for (auto _ : state) {
        list.SetPath(first ? folders.first : folders.second);
        first = !first;
        list.viewport()->repaint();
        state.PauseTiming();
        WaitForSubfolders(list);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
// Each round also waits, untimed, for a whole listing: a fixed number of
// rounds keeps the run short.
BENCHMARK(BM_ShowChainInFolderList)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    velmoric::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("folder list / QDir listing, sorted", "BM_OpenInFolderList", "BM_ListWithQDir", 1.5);
    reporter.PrintRatio("folder list / QDir listing, unsorted", "BM_OpenInFolderList", "BM_ListWithQDirUnsorted",
                        1.5);
    // The window's thread only shows the chain; the listing is the floor of
    // what it once waited for.
    reporter.PrintRatio("window's thread held until the chain shows / QDir listing, unsorted",
                        "BM_ShowChainInFolderList", "BM_ListWithQDirUnsorted", 0.25);
    benchmark::Shutdown();
    return 0;
}
