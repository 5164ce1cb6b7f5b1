// A list of 10 000 rows through velmoric-batch against the same 10 000 rows
// converted one at a time through the core's Convert command, as the window
// converts them: each drawing saved safely (a temporary file, flushed to the
// disk, renamed over the drawing before it), in a folder of each side's own
// on the same disk. The ratio is printed at the end.
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "batch/console.h"
#include "bench/support/bench_support.h"
#include "core/convert.h"
#include "bench/support/ratio_reporter.h"
#include "core/user_texts.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 10000;
constexpr std::size_t kTemplateSize = 2 * 1024;

struct Row {
    std::string name, small, large, pitch, length;
};

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = [] {
        std::vector<Row> made;
        for (int i = 1; i <= kRows; ++i) {
            std::string number = std::to_string(i);
            number.insert(0, 5 - number.size(), '0');
            made.push_back({"part" + number, std::to_string(100 + i % 50), std::to_string(300 + i % 50), "200",
                            std::to_string(1000 + i % 4000)});
        }
        return made;
    }();
    return rows;
}

const fs::path& Folder() {
    static const fs::path folder = [] {
        const fs::path dir = velmoric::bench::MakeTemporaryFolder("velmoric-batch-bench");
        std::ofstream(dir / "PreData.txt", std::ios::binary) << velmoric::bench::MakeTemplate(kTemplateSize);
        std::ofstream list(dir / "list.csv", std::ios::binary);
        list << "出力ファイル名,直径 (小),直径（大),ピッチ,羽根長さ\r\n";
        for (const Row& row : Rows()) {
            list << row.name << ',' << row.small << ',' << row.large << ',' << row.pitch << ',' << row.length << "\r\n";
        }
        return dir;
    }();
    return folder;
}

// The folder of one side's drawings, made once with a file of each drawing's
// name in it, so that every repetition replaces 10 000 drawings, as a list
// drawn again does. Whatever is waiting to be written goes to the disk
// before the time starts.
std::string OutputFolder(const char* name) {
    const fs::path out = Folder() / name;
    if (fs::create_directories(out)) {
        for (const Row& row : Rows()) std::ofstream(out / (row.name + ".dxf"), std::ios::binary) << "an older drawing";
    }
    sync();
    return out.string();
}

// The lines go where a redirected console's go, as the console writes
// them: each line made visible and written out in one write of its own.
class NullDevice final : public velmoric::batch::Output {
public:
    NullDevice() : file_(open("/dev/null", O_WRONLY | O_CLOEXEC)) {}
    ~NullDevice() override { close(file_); }
    NullDevice(const NullDevice&) = delete;
    NullDevice& operator=(const NullDevice&) = delete;
    void Line(std::string_view text) override {
        std::string line = velmoric::batch::Visible(text, "\n");
        line += '\n';
        if (write(file_, line.data(), line.size()) < 0) failed_ = true;
    }
    void Error(std::string_view text) override { Line(text); }
    bool Failed() const override { return failed_; }

private:
    int file_;
    bool failed_ = false;
};

void BM_List(benchmark::State& state) {
    const std::string templatePath = (Folder() / "PreData.txt").string();
    const std::string list = (Folder() / "list.csv").string();
    const std::string out = OutputFolder("list-out");
    NullDevice console;
    int status = -1;
    for (auto _ : state) status = velmoric::batch::Run({"--folder", out, "--template", templatePath, list}, console);
    if (status != velmoric::batch::kEveryRowWritten) state.SkipWithError("a row failed");
}
BENCHMARK(BM_List)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

class RowWindow final : public velmoric::ConvertWindow {
public:
    std::string BoxText(velmoric::Box box) const override {
        switch (box) {
            case velmoric::Box::SmallDiameter: return row->small;
            case velmoric::Box::LargeDiameter: return row->large;
            case velmoric::Box::Pitch: return row->pitch;
            case velmoric::Box::BladeLength: return row->length;
            case velmoric::Box::FileName: return row->name;
        }
        return {};
    }
    std::string FolderPath() const override { return folder; }
    void ShowMessage(const velmoric::Message& message) override { last = message.kind; }

    const Row* row = nullptr;
    std::string folder;
    velmoric::MessageKind last = velmoric::MessageKind::EnterFileName;
};

void BM_SingleConversions(benchmark::State& state) {
    const std::string templatePath = (Folder() / "PreData.txt").string();
    RowWindow window;
    window.folder = OutputFolder("single-out");
    int converted = 0;
    for (auto _ : state) {
        for (const Row& row : Rows()) {
            window.row = &row;
            velmoric::RunConvertCommand(window, templatePath);
            converted += window.last == velmoric::MessageKind::Converted;
        }
    }
    if (converted != kRows) state.SkipWithError("a conversion failed");
}
BENCHMARK(BM_SingleConversions)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    velmoric::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("10 000-row list / 10 000 single conversions", "BM_List", "BM_SingleConversions", 1.15);
    std::error_code error;
    fs::remove_all(Folder(), error);
    benchmark::Shutdown();
    return 0;
}
