#include "batch.h"

#include <algorithm>
#include <array>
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
#include "results_list.h"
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
    std::string report;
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
            if (name == "--report") value = &options.report;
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

// The messages of a row on one line: each message's lines joined, a path
// whole with its control characters shown.
std::string OnOneLine(const std::vector<Message>& messages) {
    std::string line;
    for (const Message& message : messages) {
        if (!line.empty()) line += ' ';
        if (message.kind == MessageKind::CannotWrite) {
            // The path as it is, whatever it holds: a line break in it is
            // shown, not taken for the message's own.
            line += messages::kCannotWrite;
            line += ' ' + Visible(message.path) + ' ' + ReasonText(message.error);
            continue;
        }
        for (const char c : message.text) line += c == '\n' ? ' ' : c;
    }
    return line;
}

// The box's text in a row of the list.
const std::string& BoxOf(const ListRow& row, Box box) { return row.boxes[static_cast<std::size_t>(box)]; }

// ---- The rows, each through the command. ----

// One row of the list in the place of the window: its boxes' texts, the
// run's folder, and its messages kept.
class RowWindow final : public ConvertWindow {
public:
    explicit RowWindow(std::string folder) : folder_(std::move(folder)) {}

    void Show(const ListRow& row) {
        row_ = &row;
        messages.clear();
    }

    std::string BoxText(velmoric::Box box) const override { return BoxOf(*row_, box); }
    std::string FolderPath() const override { return folder_; }
    void ShowMessage(const Message& message) override { messages.push_back(message); }
    // Each message is one line of the console, with its path whole.
    std::size_t MessagePathWidth() const override { return std::numeric_limits<std::size_t>::max(); }

    // The drawing the command wrote, or nullptr.
    const Message* Written() const {
        for (const Message& message : messages) {
            if (message.kind == MessageKind::Converted) return &message;
        }
        return nullptr;
    }

    std::vector<Message> messages;

private:
    const std::string folder_;
    const ListRow* row_ = nullptr;
};

// What became of a row.
struct DrawnRow {
    std::string drawing;  // the drawing written, or ""
    std::string result;   // kWrittenResult, or the messages on one line
    std::string line;     // after the row's number on the console
};

// Draws one row through the command; a later row that writes the drawing
// of an earlier one replaces it, and says so.
DrawnRow DrawRow(RowWindow& window, const ListRow& row, const std::string& templatePath,
                 WrittenDrawings& drawings) {
    DrawnRow drawn;
    if (!row.refusal.empty()) {
        drawn.result = drawn.line = row.refusal;
        return drawn;
    }
    window.Show(row);
    RunConvertCommand(window, templatePath);
    const Message* written = window.Written();
    if (written == nullptr) {
        drawn.result = drawn.line = OnOneLine(window.messages);
        return drawn;
    }
    drawn.drawing = written->path;
    drawn.result = texts::kWrittenResult;
    drawn.line = texts::Wrote(drawn.drawing);
    if (const std::optional<FileIdentity> file = IdentityOf(drawn.drawing)) {
        if (const std::size_t earlier = drawings.RowOf(*file); earlier != 0) drawn.line += texts::ReplacedRow(earlier);
        drawings.Wrote(row.row, *file);
    }
    return drawn;
}

struct Tally {
    std::size_t written = 0;
    std::size_t failed = 0;
    std::size_t lastRow = 0;  // the last row read
    bool stopped = false;
};

// Draws the list's rows, each said on the console as soon as it is done and
// put in the results list, until the list ends or the user stops the run.
Tally DrawRows(ListReader& list, const std::string& folder, const std::string& templatePath, ResultsList& results,
               Output& out) {
    Tally tally;
    WrittenDrawings drawings(list.MostRows());
    RowWindow window(folder);
    ListRow row;
    while (!(tally.stopped = out.StopAsked()) && list.Next(row)) {
        const DrawnRow drawn = DrawRow(window, row, templatePath, drawings);
        ++(drawn.drawing.empty() ? tally.failed : tally.written);
        tally.lastRow = row.row;
        out.Line(texts::RowLine(row.row, Visible(drawn.line)));
        results.Add({row.row, BoxOf(row, Box::FileName), drawn.drawing,
                     drawn.drawing.empty() ? BlankSizes{}
                                           : BlankSizesOf(BoxOf(row, Box::SmallDiameter), BoxOf(row, Box::LargeDiameter),
                                                          BoxOf(row, Box::Pitch), BoxOf(row, Box::BladeLength)),
                     drawn.result, &row.extra});
    }
    // The row the list stopped at (a damaged row, the list changed) is a
    // row of the results list too.
    if (const ListStop& stop = list.StoppedAt(); stop.row != 0) results.Add({stop.row, {}, {}, {}, stop.reason});
    return tally;
}

// The template the run draws with: the one named, else the window's in the
// folder the program was started in, else the one beside the list, for a
// list dropped on the program; checked as far as a conversion reads it. ""
// when there is none or it cannot be read (said on out).
std::string FindTemplate(const Options& options, const fs::path& listFolder, Output& out) {
    std::string path;
    const fs::path here = AbsolutePath(kTemplateName);
    const fs::path beside = listFolder / fs::path(kTemplateName);
    if (!options.templatePath.empty()) {
        path = Utf8FromPath(AbsolutePath(options.templatePath));
    } else if (IsFileThere(here)) {
        path = Utf8FromPath(here);
    } else if (IsFileThere(beside)) {
        path = Utf8FromPath(beside);
    } else {
        out.Line(texts::NoTemplateLine(Visible(Utf8FromPath(here.parent_path())), Visible(Utf8FromPath(listFolder))));
        out.Error(messages::kNoTemplate);
        return {};
    }
    out.Line(texts::TemplateLine(Visible(path)));
    if (const std::string problem = TemplateProblem(path); !problem.empty()) {
        out.Error(problem);
        return {};
    }
    return path;
}

// Opens the list once and matches its header; false when it cannot be read
// (said on out).
bool OpenList(const fs::path& list, ListReader& rows, Output& out) {
    if (!rows.Open(Utf8FromPath(list))) {
        out.Error(Visible(rows.Problem()));
        return false;
    }
    // The title rows above the column names, said once.
    if (!rows.SkippedNote().empty()) out.Line(Visible(rows.SkippedNote()));
    return true;
}

// Where the run writes.
struct Places {
    std::string folder;   // of the drawings
    std::string results;  // the results list
};

// The drawings' folder, the one named or the list's, and the results list,
// the one named or LISTNAME_結果.csv beside the list; false when the folder
// is not there or the results list would replace the list (said on out).
bool FindPlaces(const Options& options, const fs::path& list, Places& places, Output& out) {
    places.folder = Utf8FromPath(options.folder.empty() ? list.parent_path() : AbsolutePath(options.folder));
    if (std::error_code error; !fs::is_directory(PathFromUtf8(places.folder), error)) {
        out.Error(std::string(texts::kNoFolder) + " " + Visible(places.folder));
        return false;
    }
    if (!options.report.empty()) {
        places.results = Utf8FromPath(AbsolutePath(options.report));
    } else {
        fs::path name = list.stem();
        name += PathFromUtf8(texts::kResultsSuffix);
        places.results = Utf8FromPath(list.parent_path() / name);
    }
    const std::optional<FileIdentity> results = IdentityOf(places.results);
    if (results && results == IdentityOf(Utf8FromPath(list))) {
        out.Error(std::string(texts::kReportIsList) + " " + Visible(places.results));
        return false;
    }
    return true;
}

// The end of a run that read rows: where the list could not be read on,
// where the run was stopped, the summary and the results list put in place.
// Returns the exit status.
int EndRun(const Tally& tally, const ListReader& rows, ResultsList& results, const std::string& resultsPath,
           Output& out) {
    int status = tally.failed == 0 && !tally.stopped ? kEveryRowWritten : kSomeRowFailed;
    if (const std::string problem = rows.Problem(); !problem.empty()) {
        out.Error(Visible(problem));
        status = kCannotRun;
    }
    if (tally.stopped) {
        out.Line(tally.lastRow == 0 ? std::string(texts::kStoppedAtStart) : texts::StoppedAfter(tally.lastRow));
    }
    out.Line(texts::Summary(tally.written, tally.failed));
    if (results.Finish()) {
        out.Line(texts::ResultsLine(Visible(resultsPath)));
    } else {
        out.Error(texts::CannotWriteResults(Visible(resultsPath), results.Reason()));
        status = std::max(status, kSomeRowFailed);
    }
    // A line lost is never a run that went well.
    if (out.Failed()) status = std::max(status, kSomeRowFailed);
    return status;
}

}  // namespace

int Run(const std::vector<std::string>& args, Output& out) {
    Options options;
    if (const std::string wrong = ParseArguments(args, options); !wrong.empty()) {
        out.Error(Visible(wrong));
        // Started with nothing (a double-click), it says how it is used.
        out.Error(args.empty() ? texts::kUsage : texts::kUsageHint);
        return kCannotRun;
    }
    if (options.help) {
        out.Line(texts::kUsage);
        return out.Failed() ? kSomeRowFailed : kEveryRowWritten;
    }

    const fs::path list = AbsolutePath(options.list);
    const std::string templatePath = FindTemplate(options, list.parent_path(), out);
    if (templatePath.empty()) return kCannotRun;
    ListReader rows;
    if (!OpenList(list, rows, out)) return kCannotRun;
    Places places;
    if (!FindPlaces(options, list, places, out)) return kCannotRun;

    ResultsList results;
    results.Begin(places.results, rows.ExtraNames());
    const Tally tally = DrawRows(rows, places.folder, templatePath, results, out);
    return EndRun(tally, rows, results, places.results, out);
}

int Main(const std::vector<std::string>& args) {
    SystemConsole console;
    const int status = Run(args, console);
    if (console.ClosesWithProgram()) console.WaitForEnter();
    console.Finished();
    return status;
}

}  // namespace velmoric::batch
