#include "batch.h"

#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "batch_texts.h"
#include "convert.h"
#include "file.h"
#include "file_identity.h"
#include "list_reader.h"
#include "template_copy.h"
#include "user_texts.h"
#include "written_drawings.h"

namespace velmoric::batch {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTemplateName = "PreData.txt";

struct Options {
    std::string list;
    std::string folder;
    std::string templatePath;
    bool help = false;
};

// What is wrong with the arguments, or "".
std::string ParseArguments(const std::vector<std::string>& args, Options& options) {
    bool lists = false;
    bool optionsEnd = false;
    for (std::size_t at = 0; at < args.size(); ++at) {
        const std::string& arg = args[at];
        // "/?" as Windows' own programs take it.
        if (!optionsEnd && (arg == "--help" || arg == "-h" || arg == "/?")) {
            options.help = true;
            continue;
        }
        if (!optionsEnd && arg.starts_with("-") && arg != "-") {
            if (arg == "--") {
                optionsEnd = true;
                continue;
            }
            std::string* value = nullptr;
            std::string name = arg;
            const std::size_t equals = arg.find('=');
            if (equals != std::string::npos) name = arg.substr(0, equals);
            if (name == "--folder") value = &options.folder;
            if (name == "--template") value = &options.templatePath;
            if (value == nullptr) return texts::UnknownOption(arg);
            if (equals != std::string::npos) {
                *value = arg.substr(equals + 1);
            } else if (at + 1 < args.size()) {
                *value = args[++at];
            }
            if (value->empty()) return texts::OptionNeedsValue(name);
            continue;
        }
        if (lists) return std::string(texts::kOneList);
        options.list = arg;
        lists = true;
    }
    if (!options.help && !lists) return std::string(texts::kNoListGiven);
    return {};
}

std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The path from the folder the program was started in, with the system's
// separators and without "." steps.
fs::path Absolute(std::string_view utf8) {
    std::error_code error;
    fs::path path = fs::absolute(PathFromUtf8(utf8), error);
    if (error) path = PathFromUtf8(utf8);
    fs::path clean;
    for (const fs::path& part : path) {
        if (part != ".") clean /= part;
    }
    return clean.make_preferred();
}

bool IsFileThere(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error) && !fs::is_directory(path, error);
}

// Takes the copy of the template and keeps nothing of it.
class Nowhere final : public ByteSink {
public:
    void Write(std::string_view) override {}
};

// The window's message when the template cannot be read as far as a
// conversion reads it (to its ENTITIES line), or "".
std::string TemplateProblem(const std::string& path) {
    InputFile file;
    if (!file.Open(path)) return std::string(messages::kNoTemplate);
    Nowhere nowhere;
    TemplateCopier copier(nowhere);
    std::string block(64 * 1024, '\0');
    for (bool more = true; more;) {
        const std::size_t got = file.Read(block.data(), block.size());
        if (got == 0) break;
        more = copier.Feed(std::string_view(block.data(), got));
    }
    if (file.Failed()) return std::string(messages::kCannotReadTemplate) + " " + ReasonText(file.Error());
    return {};
}

// A message's lines, and the messages, on one line.
std::string OnOneLine(const std::vector<std::string>& messages) {
    std::string line;
    for (const std::string& message : messages) {
        if (!line.empty()) line += ' ';
        for (const char c : message) line += c == '\n' ? ' ' : c;
    }
    return line;
}

// One row of the list in the place of the window: its boxes' texts from the
// row's fields, the run's folder, and its messages kept.
class RowWindow final : public ConvertWindow {
public:
    explicit RowWindow(std::string folder) : folder_(std::move(folder)) {}

    void Show(const ListRow& record) {
        record_ = &record;
        messages.clear();
        written_ = false;
    }

    std::string BoxText(Box box) const override { return record_->boxes[static_cast<std::size_t>(box)]; }
    std::string FolderPath() const override { return folder_; }
    void ShowMessage(const Message& message) override {
        messages.push_back(message.text);
        written_ = message.kind == MessageKind::Converted;
    }
    // Each message is one line of the console, with its path whole.
    std::size_t MessagePathWidth() const override { return std::numeric_limits<std::size_t>::max(); }

    bool Written() const { return written_; }

    std::vector<std::string> messages;

private:
    const std::string folder_;
    const ListRow* record_ = nullptr;
    bool written_ = false;
};

}  // namespace

int Run(const std::vector<std::string>& args, Output& out) {
    Options options;
    if (const std::string wrong = ParseArguments(args, options); !wrong.empty()) {
        out.Error(wrong);
        // Started with nothing (a double-click), it says how it is used.
        out.Error(args.empty() ? texts::kUsage : texts::kUsageHint);
        return kCannotRun;
    }
    if (options.help) {
        out.Line(texts::kUsage);
        return kEveryRowWritten;
    }

    const fs::path list = Absolute(options.list);
    const fs::path listFolder = list.parent_path();

    // The window's template, in the folder the program was started in; else
    // the one beside the list, for a list dropped on the program.
    std::string templatePath;
    if (!options.templatePath.empty()) {
        templatePath = Utf8(Absolute(options.templatePath));
    } else {
        const fs::path here = Absolute(kTemplateName);
        const fs::path beside = listFolder / fs::path(kTemplateName);
        if (IsFileThere(here)) {
            templatePath = Utf8(here);
        } else if (IsFileThere(beside)) {
            templatePath = Utf8(beside);
        } else {
            out.Line(texts::NoTemplateLine(Utf8(here.parent_path()), Utf8(listFolder)));
            out.Error(messages::kNoTemplate);
            return kCannotRun;
        }
    }
    out.Line(texts::TemplateLine(templatePath));
    if (const std::string problem = TemplateProblem(templatePath); !problem.empty()) {
        out.Error(problem);
        return kCannotRun;
    }

    ListReader listReader;
    if (!listReader.Open(Utf8(list))) {
        out.Error(listReader.Problem());
        return kCannotRun;
    }
    if (!listReader.SkippedNote().empty()) out.Line(listReader.SkippedNote());

    const std::string folder = Utf8(options.folder.empty() ? listFolder : Absolute(options.folder));
    if (std::error_code error; !fs::is_directory(PathFromUtf8(folder), error)) {
        out.Error(std::string(texts::kNoFolder) + " " + folder);
        return kCannotRun;
    }

    WrittenDrawings drawings(listReader.MostRows());
    RowWindow window(folder);
    std::size_t written = 0;
    std::size_t failed = 0;
    ListRow record;
    while (listReader.Next(record)) {
        // Refused as the list gives it: nothing is drawn.
        if (!record.refusal.empty()) {
            ++failed;
            out.Line(texts::RowLine(record.row, record.refusal));
            continue;
        }
        window.Show(record);
        // The drawing that stands at the row's path now, if any.
        const std::string name = window.BoxText(Box::FileName);
        const std::optional<FileIdentity> before =
            name.empty() ? std::nullopt : IdentityOf(ComposeOutputPath(folder, name, kPathSeparator));

        RunConvertCommand(window, templatePath);

        if (!window.Written()) {
            ++failed;
            out.Line(texts::RowLine(record.row, OnOneLine(window.messages)));
            continue;
        }
        ++written;
        std::string line = texts::Wrote(window.outputPath);
        if (const std::size_t earlier = before ? drawings.RowOf(*before) : 0; earlier != 0) {
            line += texts::ReplacedRow(earlier);
        }
        if (const std::optional<FileIdentity> after = IdentityOf(window.outputPath)) {
            drawings.Wrote(record.row, *after, before ? &*before : nullptr);
        }
        out.Line(texts::RowLine(record.row, line));
    }
    if (listReader.Failed()) {
        out.Error(listReader.Problem());
        return kCannotRun;
    }
    out.Line(texts::Summary(written, failed));
    return failed == 0 ? kEveryRowWritten : kSomeRowFailed;
}

int Main(const std::vector<std::string>& args) {
    SystemConsole console;
    const int status = Run(args, console);
    if (console.ClosesWithProgram()) console.WaitForEnter();
    return status;
}

}  // namespace velmoric::batch
