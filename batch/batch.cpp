#include "batch/batch.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/batch_texts.h"
#include "core/blank.h"
#include "core/convert.h"
#include "core/dxf_writer.h"
#include "core/file.h"
#include "core/file_identity.h"
#include "batch/list_reader.h"
#include "batch/results_list.h"
#include "core/template_copy.h"
#include "core/user_texts.h"
#include "core/utf8.h"
#include "batch/written_drawings.h"

namespace velmoric::batch {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTemplateName = "PreData.txt";
// The file in the drawings' folder whose lock says that a run writes there.
constexpr std::string_view kLockName = ".velmoric-batch.lock";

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

bool IsFileThere(const fs::path& path) { return WhatIsAt(Utf8FromPath(path)) == PathHolds::Other; }

// Takes the copy of the template and keeps nothing of it.
class Nowhere final : public ByteSink {
public:
    void Write(std::string_view) override {}
};

// The template of the run: read once, when the run begins, as far as a
// conversion reads it (to its ENTITIES line), and every row drawn from
// these bytes, whatever becomes of the file meanwhile.
struct RunTemplate {
    HeldTemplate held;
    std::optional<FileEntry> file;  // read from the open file
};

// Reads the template into run; the window's message when it cannot be read
// as far as a conversion reads it, or why no drawing made from it would
// open (no ENTITIES line), or "". Only an ordinary file is read
// (InputFile): a FIFO or a device is refused at once.
std::string ReadTemplate(const std::string& path, RunTemplate& run) {
    run.held.path = path;
    run.held.bytes.clear();
    InputFile file;
    if (!file.Open(path)) {
        std::string problem(messages::kNoTemplate);
        // Something that is there but no file to read says what it is.
        if (file.Error().kind != FileErrorKind::FolderNotFound) problem += " " + ReasonText(file.Error());
        return problem;
    }
    run.file = EntryOf(file.File());
    Nowhere nowhere;
    TemplateCopier copier(nowhere);
    std::string block(64 * 1024, '\0');
    bool more = true;
    while (more) {
        const std::size_t got = file.Read(block.data(), block.size());
        if (got == 0) break;
        run.held.bytes.append(block.data(), got);
        more = copier.Feed(std::string_view(block.data(), got));
    }
    if (file.Failed()) return std::string(messages::kCannotReadTemplate) + " " + ReasonText(file.Error());
    // The window copies such a template whole; a list would make many
    // drawings that no CAD program opens.
    if (more) return std::string(texts::kTemplateWithoutEntities) + " " + path;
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

    // The drawing the command would write for the row shown.
    std::string DrawingPath() const { return DrawingPathOf(*this); }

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

// Why a list's name makes no drawing of its own, or "": nothing before its
// first "." (".hidden", "..": all would be ".dxf"), or a folder's
// separator. The window takes such names as typed.
std::string_view NameRefusal(std::string_view name) {
    if (name.empty()) return {};
    if (DrawingName(name).empty()) return texts::kNameStartsWithDot;
    if (name.find_first_of("/\\") != std::string_view::npos) return texts::kNameHoldsSeparator;
    return {};
}

// The blank of a drawn row as its drawing's texts write it, blanks trimmed.
BlankSizes SizesOf(const BlankDrawing& blank) {
    const auto trimmed = [](double value) {
        std::string text = FormatNumber(value);
        const std::size_t first = text.find_first_not_of(' ');
        const std::size_t last = text.find_last_not_of(' ');
        return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    };
    return {trimmed(blank.PlumeDiameter1), trimmed(blank.PlumeDiameter2), trimmed(blank.PlumeQuantity)};
}

// What became of a row.
struct DrawnRow {
    std::string drawing;  // the drawing written, or ""
    BlankSizes blank;     // its blank, as the command drew it
    std::string result;   // kWrittenResult, or the messages on one line
    std::string line;     // after the row's number on the console
};

// The last part of a path.
std::string_view NameOf(std::string_view path) {
    const std::size_t slash = path.find_last_of(kPathSeparator == '\\' ? "\\/" : "/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Whether two names may be one on a disk that folds the letter case of
// names: as many characters, the ASCII ones alike but for their case, and
// none ASCII where the other is not (a disk's case folding maps a character
// to one character, and no other character to an ASCII letter).
bool MayFoldToOne(std::string_view a, std::string_view b) {
    const auto folded = [](char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; };
    std::size_t atA = 0;
    std::size_t atB = 0;
    while (atA < a.size() && atB < b.size()) {
        const char32_t ca = NextCharacter(a, atA);
        const char32_t cb = NextCharacter(b, atB);
        if ((ca < 0x80 || cb < 0x80) && folded(ca) != folded(cb)) return false;
    }
    return atA == a.size() && atB == b.size();
}

// Whether two files, at two paths, are one: one identity; or one device,
// size and times under names that may be one name. A disk may number a file
// anew for each spelling of its name (exFAT through FUSE), or again once the
// system has let go of it (FAT): there a file's size and times tell it.
bool OneFile(const FileEntry& a, std::string_view pathA, const FileEntry& b, std::string_view pathB) {
    if (a.identity == b.identity) return true;
    return a.identity.device == b.identity.device && a.size == b.size && a.written == b.written &&
           a.changed == b.changed && MayFoldToOne(NameOf(pathA), NameOf(pathB));
}

// The files of the run, each known by what it is on its disk
// (FileIdentity), whatever name reaches it: where the run must not write a
// drawing, and what it wrote.
struct RunFiles {
    const HeldTemplate* held = nullptr;
    WrittenDrawings drawings;
    std::optional<FileEntry> list;          // read from the open list
    std::optional<FileEntry> templateFile;  // read from the open template
    std::string resultsPath;
    std::size_t resultsRow = 0;  // the row whose drawing is the results list's file, or 0
    std::string listPath;
    // The drawings written by their size and time of last change too
    // (OneFile).
    struct Written {
        FileEntry file;
        std::string name;
        std::size_t row;
    };
    std::multimap<std::pair<std::uint64_t, std::int64_t>, Written> byStamp;

    // The row that wrote this file, at that path, or 0.
    std::size_t RowOf(const FileEntry& file, std::string_view path) const {
        if (const std::size_t row = drawings.RowOf(file.identity); row != 0) return row;
        const auto [first, last] = byStamp.equal_range({file.size, file.written});
        for (auto at = first; at != last; ++at) {
            if (OneFile(at->second.file, at->second.name, file, path)) return at->second.row;
        }
        return 0;
    }
    void Wrote(std::size_t row, const FileEntry& file, std::string_view path) {
        drawings.Wrote(row, file.identity);
        byStamp.insert({{file.size, file.written}, {file, std::string(NameOf(path)), row}});
    }
    bool Same(const std::optional<FileEntry>& a, std::string_view pathA, const std::optional<FileEntry>& b,
              std::string_view pathB) const {
        return a && b && OneFile(*a, pathA, *b, pathB);
    }
};

// Why the drawing at path must not be written, or "": a file that an
// earlier row of the run wrote, the list or the template, by any of their
// names (another letter case on a disk that folds case, a link, a bind
// mount, "..", a short name).
std::string Replaces(const std::string& path, const RunFiles& files) {
    const std::optional<FileEntry> there = path.empty() ? std::nullopt : EntryOf(path);
    if (!there) return {};
    if (const std::size_t earlier = files.RowOf(*there, path); earlier != 0) {
        return texts::SameDrawingAs(path, earlier);
    }
    if (files.Same(there, path, files.list, files.listPath)) return texts::DrawingIsList(path);
    if (files.Same(there, path, files.templateFile, files.held->path)) return texts::DrawingIsTemplate(path);
    return {};
}

// Draws one row through the command. A row whose drawing would replace a
// drawing of the run, the list or the template is refused before anything
// is written, and so is a name that makes no drawing of its own; a drawing
// that stood there before the run is replaced, as the window replaces it.
DrawnRow DrawRow(RowWindow& window, const ListRow& row, RunFiles& files) {
    DrawnRow drawn;
    if (!row.refusal.empty()) {
        drawn.result = drawn.line = row.refusal;
        return drawn;
    }
    if (const std::string_view refusal = NameRefusal(BoxOf(row, Box::FileName)); !refusal.empty()) {
        drawn.result = drawn.line = refusal;
        return drawn;
    }
    window.Show(row);
    // The drawing's path as the command composes it, and the file it leads
    // to now.
    if (std::string refusal = Replaces(window.DrawingPath(), files); !refusal.empty()) {
        drawn.result = drawn.line = std::move(refusal);
        return drawn;
    }
    RunConvertCommand(window, *files.held);
    const Message* written = window.Written();
    if (written == nullptr) {
        drawn.result = drawn.line = OnOneLine(window.messages);
        return drawn;
    }
    drawn.drawing = written->path;
    if (written->blank) drawn.blank = SizesOf(*written->blank);
    drawn.result = texts::kWrittenResult;
    drawn.line = texts::Wrote(drawn.drawing);
    // Any other message of the row stays with it.
    std::vector<Message> others;
    for (const Message& message : window.messages) {
        if (&message != written) others.push_back(message);
    }
    if (!others.empty()) {
        const std::string more = OnOneLine(others);
        drawn.result += ' ' + more;
        drawn.line += ' ' + more;
    }
    // The file the drawing is now; the results list, where it leads to the
    // same file, would replace it.
    if (const std::optional<FileEntry> file = EntryOf(drawn.drawing)) {
        files.Wrote(row.row, *file, drawn.drawing);
        if (files.resultsRow == 0 && files.Same(EntryOf(files.resultsPath), files.resultsPath, file, drawn.drawing)) {
            files.resultsRow = row.row;
        }
    }
    return drawn;
}

struct Tally {
    std::size_t written = 0;
    std::size_t failed = 0;
    std::size_t lastRow = 0;     // the last row read
    std::size_t resultsRow = 0;  // the row whose drawing is the results list's file
    bool stopped = false;
};

// Draws the list's rows, each said on the console as soon as it is done and
// put in the results list, until the list ends or the user stops the run.
Tally DrawRows(ListReader& list, const std::string& listPath, const std::string& folder, const RunTemplate& run,
               ResultsList& results, const std::string& resultsPath, Output& out) {
    Tally tally;
    RunFiles files{&run.held, WrittenDrawings(list.MostRows()), EntryOf(list.File()), run.file, resultsPath, 0,
                   listPath,  {}};
    RowWindow window(folder);
    ListRow row;
    while (!(tally.stopped = out.StopAsked()) && list.Next(row)) {
        const DrawnRow drawn = DrawRow(window, row, files);
        ++(drawn.drawing.empty() ? tally.failed : tally.written);
        tally.lastRow = row.row;
        out.Line(texts::RowLine(row.row, Visible(drawn.line)));
        results.Add({row.row, BoxOf(row, Box::FileName), drawn.drawing, drawn.blank, drawn.result, &row.extra});
        // The results list would replace this drawing: it is not written,
        // said at once.
        if (files.resultsRow != 0 && tally.resultsRow == 0) {
            tally.resultsRow = files.resultsRow;
            results.Drop();
            out.Error(texts::ReportIsDrawing(Visible(resultsPath), tally.resultsRow));
        }
    }
    // The row the list stopped at (a damaged row, the list changed) is a
    // row of the results list too.
    if (const ListStop& stop = list.StoppedAt(); stop.row != 0) results.Add({stop.row, {}, {}, {}, stop.reason});
    // A run its user stopped says so in its results list too.
    if (tally.stopped && tally.lastRow != 0) results.AddNote(texts::StoppedAfter(tally.lastRow));
    return tally;
}

// The template the run draws with: the one named, else the window's in the
// folder the program was started in, else the one beside the list, for a
// list dropped on the program; read once, as far as a conversion reads it.
// False when there is none or it cannot be read (said on out).
bool FindTemplate(const Options& options, const fs::path& listFolder, RunTemplate& run, Output& out) {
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
        return false;
    }
    out.Line(texts::TemplateLine(Visible(path)));
    if (const std::string problem = ReadTemplate(path, run); !problem.empty()) {
        out.Error(problem);
        return false;
    }
    return true;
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
// is not there or the results list would replace the list or the template,
// by any name of theirs (said on out).
bool FindPlaces(const Options& options, const fs::path& list, const ListReader& rows, const RunTemplate& run,
                Places& places, Output& out) {
    places.folder = Utf8FromPath(options.folder.empty() ? list.parent_path() : AbsolutePath(options.folder));
    if (WhatIsAt(places.folder) != PathHolds::Folder) {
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
    // The list or the template by another name (OneFile).
    const std::optional<FileEntry> results = EntryOf(places.results);
    const auto same = [&](const std::optional<FileEntry>& other, std::string_view otherPath) {
        return results && other && OneFile(*results, places.results, *other, otherPath);
    };
    if (same(EntryOf(rows.File()), Utf8FromPath(list))) {
        out.Error(std::string(texts::kReportIsList) + " " + Visible(places.results));
        return false;
    }
    if (same(run.file, run.held.path)) {
        out.Error(std::string(texts::kReportIsTemplate) + " " + Visible(places.results));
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
    if (tally.resultsRow != 0) {
        // Said when its row came; the drawing stays.
        status = std::max(status, kSomeRowFailed);
    } else if (results.Rows() == 0) {
        // Nothing read: an earlier results list stays as it was.
        results.Drop();
        out.Line(texts::kNoResults);
    } else if (results.Finish()) {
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
    RunTemplate run;
    if (!FindTemplate(options, list.parent_path(), run, out)) return kCannotRun;
    ListReader rows;
    if (!OpenList(list, rows, out)) return kCannotRun;
    Places places;
    if (!FindPlaces(options, list, rows, run, places, out)) return kCannotRun;
    // One run at a time writes into a folder: a second is told at once.
    FolderLock lock;
    switch (lock.Take(places.folder, kLockName)) {
        case FolderLock::Taken::Yes:
            break;
        case FolderLock::Taken::Busy:
            out.Error(std::string(texts::kFolderBusy) + " " + Visible(places.folder));
            return kCannotRun;
        case FolderLock::Taken::Failed:
            out.Error(std::string(texts::kCannotLockFolder) + " " + Visible(places.folder) + " " +
                      ReasonText(lock.Error()));
            return kCannotRun;
    }

    ResultsList results;
    results.Begin(places.results, rows.ExtraNames());
    const Tally tally = DrawRows(rows, Utf8FromPath(list), places.folder, run, results, places.results, out);
    return EndRun(tally, rows, results, places.results, out);
}

int Main(const std::vector<std::string>& args) {
    SystemConsole console;
    const int status = Run(args, console);
    if (console.WaitsAtEnd()) console.WaitForEnter();
    console.Finished();
    return status;
}

}  // namespace velmoric::batch
