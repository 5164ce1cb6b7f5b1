// Speed of a conversion and of the template copy, each against the least
// that the same job can do, measured in the same run. The ratios are printed
// at the end.
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/bench_support.h"
#include "bench/support/ratio_reporter.h"
#include "core/blank.h"
#include "core/convert.h"
#include "core/dxf_writer.h"
#include "core/user_texts.h"

namespace {

namespace fs = std::filesystem;
using velmoric::bench::MakeTemplate;

constexpr std::size_t kSmallTemplate = 2 * 1024;
constexpr std::size_t kLargeTemplate = 256u * 1024 * 1024;
constexpr std::size_t kBlock = 64 * 1024;

const fs::path& Folder() {
    static const fs::path folder = [] {
        fs::path dir = fs::temp_directory_path() / ("velmoric-bench-" + std::to_string(getpid()));
        fs::create_directories(dir / "out");
        return dir;
    }();
    return folder;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const fs::path& SmallTemplate() {
    static const fs::path path = [] {
        WriteFile(Folder() / "PreData.txt", MakeTemplate(kSmallTemplate));
        return Folder() / "PreData.txt";
    }();
    return path;
}

const fs::path& LargeTemplate() {
    static const fs::path path = [] {
        WriteFile(Folder() / "large.txt", MakeTemplate(kLargeTemplate));
        return Folder() / "large.txt";
    }();
    return path;
}

class BenchWindow final : public velmoric::ConvertWindow {
public:
    std::string BoxText(velmoric::Box box) const override {
        switch (box) {
            case velmoric::Box::SmallDiameter: return "100";
            case velmoric::Box::LargeDiameter: return "300";
            case velmoric::Box::Pitch: return "200";
            case velmoric::Box::BladeLength: return "3000";
            case velmoric::Box::FileName: return "part";
        }
        return {};
    }
    std::string FolderPath() const override { return (Folder() / "out").string(); }
    void ShowMessage(const velmoric::Message& message) override { last = message.kind; }
    velmoric::MessageKind last = velmoric::MessageKind::EnterFileName;
};

// The whole Convert command, as the button runs it.
void BM_Conversion(benchmark::State& state) {
    SmallTemplate();
    const fs::path previous = fs::current_path();
    fs::current_path(Folder());
    BenchWindow window;
    for (auto _ : state) {
        velmoric::RunConvertCommand(window);
        benchmark::DoNotOptimize(window.last);
    }
    fs::current_path(previous);
    if (window.last != velmoric::MessageKind::Converted) state.SkipWithError("conversion failed");
}
BENCHMARK(BM_Conversion);

// Writes bytes to a temporary file beside path, flushes it to the disk and
// renames it over path: the least a save that never loses the old file does.
void SafeSave(const std::string& temporary, const std::string& path, const char* bytes, std::size_t size) {
    const int out_fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    benchmark::DoNotOptimize(write(out_fd, bytes, size));
    fsync(out_fd);
    close(out_fd);
    rename(temporary.c_str(), path.c_str());
}

// The least the same job can do: read the template and save the finished
// bytes with one write, the way the drawing is saved (a temporary file in
// the same folder, flushed, then renamed over the drawing).
void BM_ConversionFloor(benchmark::State& state) {
    const velmoric::PlumeInputs in{100, 300, 200, 3000};
    struct Sink final : velmoric::ByteSink {
        void Write(std::string_view b) override { text.append(b); }
        std::string text;
    } entities;
    velmoric::WriteEntities(entities, in, velmoric::ComputeBlankDrawing(in).value());
    const std::string templatePath = SmallTemplate().string();
    const std::string outputPath = (Folder() / "out" / "floor.dxf").string();
    const std::string temporaryPath = (Folder() / "out" / ".floor.tmp").string();
    std::vector<char> buffer(kSmallTemplate + entities.text.size() + 4096);
    for (auto _ : state) {
        const int in_fd = open(templatePath.c_str(), O_RDONLY);
        const ssize_t got = read(in_fd, buffer.data(), buffer.size() - entities.text.size());
        close(in_fd);
        std::copy(entities.text.begin(), entities.text.end(), buffer.begin() + got);
        SafeSave(temporaryPath, outputPath, buffer.data(), static_cast<std::size_t>(got) + entities.text.size());
    }
}
BENCHMARK(BM_ConversionFloor);

// Copying a very large template into a drawing.
void BM_LargeTemplateCopy(benchmark::State& state) {
    const velmoric::PlumeInputs in{100, 300, 200, 3000};
    const velmoric::BlankDrawing drawing = velmoric::ComputeBlankDrawing(in).value();
    const std::string templatePath = LargeTemplate().string();
    const std::string outputPath = (Folder() / "out" / "large.dxf").string();
    for (auto _ : state) {
        velmoric::InputFile templateFile;
        templateFile.Open(templatePath);
        const auto result = velmoric::WriteDrawingFile(templateFile, outputPath, in, drawing);
        if (result.status != velmoric::DrawingResult::Status::Written) state.SkipWithError("copy failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLargeTemplate));
}
BENCHMARK(BM_LargeTemplateCopy)->Unit(benchmark::kMillisecond)->Iterations(5);

// A plain file copy in 64 KiB blocks, saved as the drawing is: into a
// temporary file, flushed, then renamed over the copy.
void BM_PlainCopy(benchmark::State& state) {
    const std::string from = LargeTemplate().string();
    const std::string to = (Folder() / "out" / "plain.bin").string();
    const std::string temporary = (Folder() / "out" / ".plain.tmp").string();
    std::vector<char> block(kBlock);
    for (auto _ : state) {
        const int in_fd = open(from.c_str(), O_RDONLY);
        const int out_fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        for (ssize_t got; (got = read(in_fd, block.data(), block.size())) > 0;) {
            benchmark::DoNotOptimize(write(out_fd, block.data(), static_cast<std::size_t>(got)));
        }
        close(in_fd);
        fsync(out_fd);
        close(out_fd);
        rename(temporary.c_str(), to.c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLargeTemplate));
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    velmoric::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("conversion / least conversion", "BM_Conversion", "BM_ConversionFloor", 1.5);
    reporter.PrintRatio("256 MiB template copy / plain copy", "BM_LargeTemplateCopy", "BM_PlainCopy", 1.25);
    std::error_code ec;
    fs::remove_all(Folder(), ec);
    benchmark::Shutdown();
    return 0;
}
