// Whole runs of velmoric-batch over lists: what it prints, its exit status,
// and every drawing held byte for byte to the one the window's command
// writes for the same texts.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "batch/batch.h"
#include "batch/batch_texts.h"
#include "batch/console.h"
#include "batch/list_texts.h"
#include "batch/results_list.h"
#include "tests/batch/batch_test_support.h"
#include "core/convert.h"
#include "core/file.h"
#include "tests/core/test_support.h"
#include "core/user_texts.h"

namespace velmoric::batch {
namespace {

namespace fs = std::filesystem;
using velmoric::fixtures::FakeWindow;
using velmoric::fixtures::ReadBytes;
using velmoric::fixtures::TempDir;
using velmoric::fixtures::WorkingFolder;
using velmoric::fixtures::WriteBytes;

const std::string kTemplate = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
const std::string kHeader = "出力ファイル名,直径 (小),直径（大),ピッチ,羽根長さ\r\n";

// A row's texts as the window's boxes would hold them.
struct Texts {
    std::string name, small, large, pitch, length;
};

struct Drawing {
    std::string file;  // in the list's folder
    Texts texts;
};

std::string Message(std::string_view message) { return std::string(message); }

std::string Utf8Name(const fs::path& path) {
    const std::u8string name = path.filename().u8string();
    return std::string(name.begin(), name.end());
}

// The working folder holds the template; the list is in a folder of its own,
// where the drawings go.
class RunTest : public ::testing::Test {
protected:
    RunTest() : work_(dir.path()) {
        WriteBytes(dir / "PreData.txt", kTemplate);
        fs::create_directory(dir / "list");
        fs::create_directory(dir / "core");
    }

    // The list's folder, ending in a separator.
    std::string Out() const { return (dir / "list").string() + kPathSeparator; }
    std::string ListPath() const { return (dir / "list" / "list.csv").string(); }
    std::string TemplateLine(const fs::path& path) const { return texts::TemplateLine(path.string()); }

    int RunList(const std::string& bytes, std::vector<std::string> args = {}) {
        WriteBytes(dir / "list" / "list.csv", bytes);
        return RunWith(std::move(args), ListPath());
    }
    int RunWith(std::vector<std::string> args, const std::string& list) {
        args.push_back(list);
        output = {};
        return batch::Run(args, output);
    }

    // The drawing the window's command writes for the same texts.
    std::string CoreDrawing(const Texts& texts, const fs::path& templatePath) {
        FakeWindow window;
        window.fileName = texts.name;
        window.smallDiameter = texts.small;
        window.largeDiameter = texts.large;
        window.pitch = texts.pitch;
        window.bladeLength = texts.length;
        window.folder = (dir / "core").string();
        RunConvertCommand(window, templatePath.string());
        EXPECT_EQ(window.messages, std::vector<std::string>{Message(messages::kConverted)});
        return ReadBytes(PathFromUtf8(window.outputPath));
    }

    std::vector<std::string> FilesIn(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(Utf8Name(entry.path()));
        std::sort(names.begin(), names.end());
        return names;
    }

    // "{out}" in an expected line is the list's folder.
    std::vector<std::string> Expand(std::vector<std::string> lines) const {
        for (std::string& line : lines) {
            for (std::size_t at; (at = line.find("{out}")) != std::string::npos;) line.replace(at, 5, Out());
        }
        return lines;
    }

    TempDir dir;
    fixtures::RecordingOutput output;

private:
    WorkingFolder work_;
};

// A run over a list: its lines after the template's, its errors, every
// file in the list's folder after it, and each drawing held byte for byte
// to the command's.
struct ListCase {
    const char* what;
    std::string list;
    int status;
    std::vector<std::string> lines;  // after the template's line
    std::vector<std::string> errors;
    std::vector<std::string> files;      // in the list's folder after the run
    std::vector<Drawing> drawings = {};  // among them
    std::vector<std::string> before = {};   // files there before the run, "from before the run"
    std::vector<std::string> untouched = {};  // those of them that stay so
    std::vector<std::string> folders = {};  // folders there before the run
};

const std::string kResultsLine = texts::ResultsLine("{out}list_結果.csv");

class ListRunsTest : public RunTest {
protected:
    void RunCases(const std::vector<ListCase>& cases) {
        for (const ListCase& c : cases) {
            SCOPED_TRACE(c.what);
            fs::remove_all(dir / "list");
            fs::create_directory(dir / "list");
            for (const std::string& name : c.before) WriteBytes(dir / "list" / PathFromUtf8(name), "from before the run");
            for (const std::string& name : c.folders) fs::create_directory(dir / "list" / name);

            EXPECT_EQ(RunList(c.list), c.status);
            std::vector<std::string> lines = Expand(c.lines);
            lines.insert(lines.begin(), TemplateLine(dir / "PreData.txt"));
            EXPECT_EQ(output.lines, lines);
            EXPECT_EQ(output.errors, Expand(c.errors));
            // Nothing else: no drawing of a row that failed, no temporary
            // file, no lock left.
            std::vector<std::string> files = c.files;
            std::sort(files.begin(), files.end());
            EXPECT_EQ(FilesIn(dir / "list"), files);
            for (const Drawing& drawing : c.drawings) {
                SCOPED_TRACE(drawing.file);
                EXPECT_EQ(ReadBytes(dir / "list" / PathFromUtf8(drawing.file)),
                          CoreDrawing(drawing.texts, dir / "PreData.txt"));
            }
            for (const std::string& name : c.untouched) {
                EXPECT_EQ(ReadBytes(dir / "list" / PathFromUtf8(name)), "from before the run");
            }
        }
    }
};

TEST_F(ListRunsTest, EveryEncodingAndFormOfAList) {
    RunCases({
        {"UTF-8 without a mark, LF, the window's captions",
         "出力ファイル名,直径 (小),直径（大),ピッチ,羽根長さ\npart,100,300,200,3000\n",
         kEveryRowWritten,
         {"2行目: 書きました {out}part.dxf", "図面 1 枚を書きました。失敗した行: 0", kResultsLine},
         {},
         {"list.csv", "list_結果.csv", "part.dxf"},
         {{"part.dxf", {"part", "100", "300", "200", "3000"}}}},
        {"UTF-8 with a mark, CR LF, English names in another order and another column",
         "\xEF\xBB\xBFPitch,BLADE_LENGTH,No.,name,Small_Diameter,large_diameter\r\n"
         "200,3000,1,flight-A,100,300\r\n150,1200,2,flight-B,50.5,250\r\n",
         kEveryRowWritten,
         {"2行目: 書きました {out}flight-A.dxf", "3行目: 書きました {out}flight-B.dxf",
          "図面 2 枚を書きました。失敗した行: 0", kResultsLine},
         {},
         {"flight-A.dxf", "flight-B.dxf", "list.csv", "list_結果.csv"},
         {{"flight-A.dxf", {"flight-A", "100", "300", "200", "3000"}},
          {"flight-B.dxf", {"flight-B", "50.5", "250", "150", "1200"}}}},
        // 出力ファイル名,直径(小),直径（大）,ﾋﾟｯﾁ,羽根長さ / 羽根１,… / 表ソ～,…
        {"code page 932, the names in other forms, drawings named in Japanese",
         "\x8f\x6f\x97\xcd\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc,\x92\xbc\x8c\x61(\x8f\xac),"
         "\x92\xbc\x8c\x61\x81\x69\x91\xe5\x81\x6a,\xcb\xdf\xaf\xc1,\x89\x48\x8d\xaa\x92\xb7\x82\xb3\r\n"
         "\x89\x48\x8d\xaa\x82\x50,100,300,200,3000\r\n"
         "\x95\x5c\x83\x5c\x81\x60,50,150,100,1000\r\n",
         kEveryRowWritten,
         {"2行目: 書きました {out}羽根１.dxf", "3行目: 書きました {out}表ソ～.dxf", "図面 2 枚を書きました。失敗した行: 0",
          kResultsLine},
         {},
         {"list.csv", "list_結果.csv", "羽根１.dxf", "表ソ～.dxf"},
         {{"羽根１.dxf", {"羽根１", "100", "300", "200", "3000"}}, {"表ソ～.dxf", {"表ソ～", "50", "150", "100", "1000"}}}},
        // A decimal comma: the list comes from a decimal-comma system, and
        // 1,5 is 1.5 there.
        {"quoted fields with commas and line breaks, blank lines, empty rows and a decimal comma",
         "出力ファイル名,直径 (小),直径（大),ピッチ,羽根長さ,備考\r\n"
         "\"a,b\",100,300,200,3000,\"a note, with a comma\"\r\n"
         "\r\n"
         ",,,,,\r\n"
         "c,\"1,5\",300,200,3000,\"two\r\nlines\"\r\n"
         "d,100,300,200,3000,\n",
         kEveryRowWritten,
         {"2行目: 書きました {out}a,b.dxf", "5行目: 書きました {out}c.dxf", "6行目: 書きました {out}d.dxf",
          "図面 3 枚を書きました。失敗した行: 0", kResultsLine},
         {},
         {"a,b.dxf", "c.dxf", "d.dxf", "list.csv", "list_結果.csv"},
         {{"a,b.dxf", {"a,b", "100", "300", "200", "3000"}},
          {"c.dxf", {"c", "1.5", "300", "200", "3000"}},
          {"d.dxf", {"d", "100", "300", "200", "3000"}}}},
    });
}

TEST_F(ListRunsTest, HeadersFoundOrSaidWhyNot) {
    RunCases({
        // No row: an earlier results list stays as it was.
        {"a header and no rows", kHeader + "\r\n,,,,\r\n", kEveryRowWritten,
         {"図面 0 枚を書きました。失敗した行: 0", std::string(texts::kNoResults)}, {},
         {"list.csv", "list_結果.csv"}, {}, {"list_結果.csv"}, {"list_結果.csv"}},
        {"a header that lacks a column",
         "name,直径(小),直径(大),羽根長さ\r\npart,100,300,3000\r\n",
         kCannotRun,
         {},
         {"リストの 20 行目までに、五つの列の名前がそろった行がありません。いちばん近い 1行目には次の列がありません: "
          "ピッチ（pitch） {out}list.csv"},
         {"list.csv"}},
        {"a header that names a column twice",
         "name,直径(小),直径(大),pitch,羽根長さ,ピッチ\r\npart,100,300,200,3000,200\r\n",
         kCannotRun,
         {},
         {"リストの 20 行目までに、五つの列の名前がそろった行がありません。いちばん近い 1行目では次の列が 2 回以上あります: "
          "ピッチ（pitch） {out}list.csv"},
         {"list.csv"}},
        {"an empty list", "", kCannotRun, {}, {std::string(texts::kNoHeader) + " {out}list.csv"}, {"list.csv"}},
    });
}

TEST_F(ListRunsTest, RefusedRowsAndTheRowsAfterThem) {
    const std::string longFolder = "taken_" + std::string(80, 'x');
    RunCases({
        {"every refusal of the window, and the rows after them go on",
         kHeader + ",100,300,200,3000\r\n"
                   ",,300,,3000\r\n"
                   "zero,0,300,200,3000\r\n"
                   "pitch,100,300,0,3000\r\n"
                   "length,100,300,200,\r\n"
                   "range,100,300,200,6553300\r\n" +
             longFolder + ",100,300,200,3000\r\n"
                          "good,100,300,200,3000\r\n",
         kSomeRowFailed,
         {"2行目: ファイル名を入力してください。", "3行目: ファイル名を入力してください。 直径を入力してください。",
          "4行目: 直径を入力してください。", "5行目: ピッチを入力してください。", "6行目: 羽根長さを入力してください。",
          "7行目: 寸法が計算できる範囲を超えています。",
          // The path whole, however long.
          "8行目: 出力ファイルに書き込めません。 {out}" + longFolder + ".dxf 同じ名前のフォルダーがあります。",
          "9行目: 書きました {out}good.dxf", "図面 1 枚を書きました。失敗した行: 7", kResultsLine},
         {},
         {"good.dxf", "list.csv", "list_結果.csv", longFolder + ".dxf"},
         {{"good.dxf", {"good", "100", "300", "200", "3000"}}},
         {},
         {},
         {longFolder + ".dxf"}},
        {"names that make no drawing of their own",
         kHeader + ".hidden,100,300,200,3000\r\n.,100,300,200,3000\r\n..,100,300,200,3000\r\n"
                   "3/4,100,300,200,3000\r\nA\\B,100,300,200,3000\r\n.txt/x,100,300,200,3000\r\n",
         kSomeRowFailed,
         {"2行目: " + std::string(texts::kNameStartsWithDot), "3行目: " + std::string(texts::kNameStartsWithDot),
          "4行目: " + std::string(texts::kNameStartsWithDot), "5行目: " + std::string(texts::kNameHoldsSeparator),
          "6行目: " + std::string(texts::kNameHoldsSeparator), "7行目: " + std::string(texts::kNameStartsWithDot),
          "図面 0 枚を書きました。失敗した行: 6", kResultsLine},
         {},
         {"list.csv", "list_結果.csv"}},
        {"a quote left open fails its row and ends the list",
         kHeader + "a,100,300,200,3000\r\n\"b,100,300,200,3000\r\nc,1,2,3,4\r\n",
         kSomeRowFailed,
         {"2行目: 書きました {out}a.dxf", "3行目: " + texts::UnclosedQuote(3, 4),
          "図面 1 枚を書きました。失敗した行: 1", kResultsLine},
         {},
         {"a.dxf", "list.csv", "list_結果.csv"},
         {{"a.dxf", {"a", "100", "300", "200", "3000"}}}},
        // A spreadsheet writes every row as wide as its header row: an
        // unquoted 1,200 before an empty note is no row of the sheet.
        {"a row with more cells than the header row, its last one empty",
         "出力ファイル名,直径 (小),直径（大),ピッチ,羽根長さ,備考\r\nA,100,300,1,200,3000,\r\nB,100,300,200,3000,\r\n",
         kSomeRowFailed,
         {"2行目: " + texts::NotLiningUp(7, 6, 2, 2), "3行目: 書きました {out}B.dxf",
          "図面 1 枚を書きました。失敗した行: 1", kResultsLine},
         {},
         {"B.dxf", "list.csv", "list_結果.csv"},
         {{"B.dxf", {"B", "100", "300", "200", "3000"}}}},
    });
}

// A drawing that an earlier row of the run wrote is never replaced: the
// later row is refused before anything is written, naming the row. A
// drawing there before the run is replaced, as the window replaces it.
TEST_F(ListRunsTest, RowsThatNameOneFile) {
    RunCases({
        {"two rows name one drawing: the later is refused and the earlier kept; a drawing from before the run is "
         "replaced quietly",
         kHeader + "No.5,100,300,200,3000\r\nother,100,300,200,3000\r\nNo.6,50,150,100,1000\r\nold,1,2,3,4\r\n"
                   "No,1,2,3,4\r\n",
         kSomeRowFailed,
         {"2行目: 書きました {out}No.dxf", "3行目: 書きました {out}other.dxf",
          "4行目: " + texts::SameDrawingAs("{out}No.dxf", 2), "5行目: 書きました {out}old.dxf",
          "6行目: " + texts::SameDrawingAs("{out}No.dxf", 2), "図面 3 枚を書きました。失敗した行: 2", kResultsLine},
         {},
         {"No.dxf", "list.csv", "list_結果.csv", "old.dxf", "other.dxf"},
         {{"No.dxf", {"No.5", "100", "300", "200", "3000"}},
          {"other.dxf", {"other", "100", "300", "200", "3000"}},
          {"old.dxf", {"old", "1", "2", "3", "4"}}},
         {"old.dxf"}},
    });
}

// Two names of one file are one drawing: on Windows a name in another letter
// case, elsewhere a symbolic link to the drawing of an earlier row. The
// later row is refused and the earlier drawing stays.
TEST_F(RunTest, AnotherNameOfADrawingOfTheRunIsThatDrawing) {
#ifdef _WIN32
    const std::string list = kHeader + "part,100,300,200,3000\r\nPART.5,50,150,100,1000\r\n";
    const std::string second = "3行目: " + texts::SameDrawingAs("{out}PART.dxf", 2);
#else
    fs::create_symlink("part.dxf", dir / "list" / "link.dxf");
    const std::string list = kHeader + "part,100,300,200,3000\r\nlink,50,150,100,1000\r\n";
    const std::string second = "3行目: " + texts::SameDrawingAs("{out}link.dxf", 2);
#endif
    EXPECT_EQ(RunList(list), kSomeRowFailed);
    EXPECT_EQ(output.lines.at(2), Expand({second}).front());
    EXPECT_EQ(ReadBytes(dir / "list" / "part.dxf"), CoreDrawing({"part", "100", "300", "200", "3000"}, dir / "PreData.txt"));
    // The results list gives the refused row no drawing and no blank.
    const std::string results = ReadBytes(dir / "list" / PathFromUtf8("list_結果.csv"));
#ifdef _WIN32
    EXPECT_NE(results.find("\r\n3,PART.5,,,,,"), std::string::npos) << results;
#else
    EXPECT_NE(results.find("\r\n3,link,,,,,"), std::string::npos) << results;
#endif
}

// A drawing never replaces the list or the template, by any name that
// reaches them: another letter case where the disk folds case, a link, a
// folder named through "..". The row is refused before anything is
// written, naming what it would have replaced; the rows after it go on.
TEST_F(RunTest, ADrawingNeverReplacesTheListOrTheTemplate) {
    const std::string rows = "part,100,300,200,3000\r\n";
    struct Case {
        const char* what;
        std::string list;  // in the list's folder
        std::string name;  // of the row that would replace a file of the run
        std::vector<std::string> args;
        bool isList;  // else the template
        std::string folder = "list";  // of the drawings, as named
    };
    // Windows makes a path full without its "..".
    const std::string throughUp = kPathSeparator == '\\' ? "list" : "list/sub/..";
    std::vector<Case> cases = {
        {"the list", "order.dxf", "order", {}, true},
        {"the template", "list.csv", "waku", {"--template", "list/waku.dxf"}, false},
        {"the template, the folder named through ..", "list.csv", "waku",
         {"--template", "list/waku.dxf", "--folder", "list/sub/.."}, false, throughUp},
    };
#ifdef _WIN32
    cases.push_back({"the list in another letter case", "order.dxf", "ORDER", {}, true});
    cases.push_back({"the template in another letter case", "list.csv", "WAKU", {"--template", "list/waku.dxf"}, false});
#else
    cases.push_back({"the list through a link", "list.csv", "alias", {}, true});
    cases.push_back({"the template through a link", "list.csv", "waku2", {"--template", "list/waku.dxf"}, false});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "list");
        fs::create_directories(dir / "list" / "sub");
        const std::string list = kHeader + c.name + ",50,150,100,1000\r\n" + rows;
        const fs::path listPath = dir / "list" / c.list;
        WriteBytes(listPath, list);
        WriteBytes(dir / "list" / "waku.dxf", kTemplate);
#ifndef _WIN32
        fs::create_symlink(c.list, dir / "list" / "alias.dxf");
        fs::create_symlink("waku.dxf", dir / "list" / "waku2.dxf");
#endif
        EXPECT_EQ(RunWith(c.args, listPath.string()), kSomeRowFailed);
        const std::string folder = PathFromUtf8(c.folder).make_preferred().string();
        const std::string drawing = (dir / folder).string() + kPathSeparator + c.name + ".dxf";
        ASSERT_GE(output.lines.size(), 3u);
        EXPECT_EQ(output.lines[1],
                  "2行目: " + (c.isList ? texts::DrawingIsList(drawing) : texts::DrawingIsTemplate(drawing)));
        EXPECT_EQ(output.lines[2], "3行目: 書きました " + (dir / folder).string() + kPathSeparator + "part.dxf");
        EXPECT_EQ(ReadBytes(listPath), list);
        EXPECT_EQ(ReadBytes(dir / "list" / "waku.dxf"), kTemplate);
    }
}

// One run at a time writes into a folder: while another holds the folder's
// lock, a run says which folder is busy at once and draws nothing (status
// 2). A lock file that a killed run left behind locks nothing, and a run
// leaves none.
TEST_F(RunTest, OneRunAtATimeWritesIntoAFolder) {
    const std::string list = kHeader + "part,100,300,200,3000\r\n";
    {
        FolderLock other;
        ASSERT_EQ(other.Take((dir / "list").string(), ".velmoric-batch.lock"), FolderLock::Taken::Yes);
        EXPECT_EQ(RunList(list), kCannotRun);
        EXPECT_EQ(output.errors, std::vector<std::string>{std::string(texts::kFolderBusy) + " " + (dir / "list").string()});
        EXPECT_FALSE(fs::exists(dir / "list" / "part.dxf"));
        // The same folder by another path.
        fs::create_directory(dir / "drawings");
        EXPECT_EQ(RunList(list, {"--folder", "list/../list"}), kCannotRun);
        EXPECT_FALSE(fs::exists(dir / "list" / "part.dxf"));
    }
    WriteBytes(dir / "list" / ".velmoric-batch.lock", "");
    EXPECT_EQ(RunList(list), kEveryRowWritten);
    EXPECT_EQ(FilesIn(dir / "list"), (std::vector<std::string>{"list.csv", "list_結果.csv", "part.dxf"}));
}

TEST_F(RunTest, TemplateIsTheWindowsElseTheOneBesideTheList) {
    const std::string list = kHeader + "part,100,300,200,3000\r\n";
    const Texts part{"part", "100", "300", "200", "3000"};
    const std::string beside = "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  0\r\nENDSEC\r\n  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
    WriteBytes(dir / "list" / "PreData.txt", beside);
    fs::create_directory(dir / "shop");
    WriteBytes(dir / "shop" / "shop.txt", "999\r\nthe shop's\r\n  2\r\nENTITIES\r\n");

    // Both there: the working folder's, as the window takes it.
    EXPECT_EQ(RunList(list), kEveryRowWritten);
    EXPECT_EQ(output.lines.front(), TemplateLine(dir / "PreData.txt"));
    EXPECT_EQ(ReadBytes(dir / "list" / "part.dxf"), CoreDrawing(part, dir / "PreData.txt"));

    // None in the working folder: the one beside the list.
    fs::remove(dir / "PreData.txt");
    EXPECT_EQ(RunList(list), kEveryRowWritten);
    EXPECT_EQ(output.lines.front(), TemplateLine(dir / "list" / "PreData.txt"));
    EXPECT_EQ(ReadBytes(dir / "list" / "part.dxf"), CoreDrawing(part, dir / "list" / "PreData.txt"));

    // One named, relative to the working folder.
    EXPECT_EQ(RunList(list, {"--template", "shop/shop.txt"}), kEveryRowWritten);
    EXPECT_EQ(output.lines.front(), TemplateLine(dir / "shop" / "shop.txt"));
    EXPECT_EQ(ReadBytes(dir / "list" / "part.dxf"), CoreDrawing(part, dir / "shop" / "shop.txt"));

    // None anywhere, or a folder named: the window's message once, no row.
    fs::remove(dir / "list" / "part.dxf");
    fs::remove(dir / "list" / "PreData.txt");
    EXPECT_EQ(RunList(list), kCannotRun);
    EXPECT_EQ(output.lines, std::vector<std::string>{texts::NoTemplateLine(dir.path().string(), (dir / "list").string())});
    EXPECT_EQ(output.errors, std::vector<std::string>{Message(messages::kNoTemplate)});
    EXPECT_EQ(RunList(list, {"--template=shop"}), kCannotRun);
    EXPECT_EQ(output.lines, std::vector<std::string>{TemplateLine(dir / "shop")});
    EXPECT_EQ(output.errors, std::vector<std::string>{Message(messages::kNoTemplate) + " " + Message(reasons::kIsFolder)});
    EXPECT_FALSE(fs::exists(dir / "list" / "part.dxf"));
}

TEST_F(RunTest, DrawingsGoBesideTheListOrIntoTheFolderNamed) {
    const std::string list = kHeader + "part,100,300,200,3000\r\n";
    fs::create_directory(dir / "drawings");
    EXPECT_EQ(RunList(list, {"--folder", "drawings"}), kEveryRowWritten);
    EXPECT_EQ(output.lines.at(1), "2行目: 書きました " + (dir / "drawings" / "part.dxf").string());
    EXPECT_TRUE(fs::exists(dir / "drawings" / "part.dxf"));
    EXPECT_FALSE(fs::exists(dir / "list" / "part.dxf"));

    EXPECT_EQ(RunList(list, {"--folder", "gone"}), kCannotRun);
    EXPECT_EQ(output.errors, std::vector<std::string>{std::string(texts::kNoFolder) + " " + (dir / "gone").string()});

    // A list named from its own folder, as Explorer names a dropped file's.
    {
        WorkingFolder inList(dir / "list");
        EXPECT_EQ(RunWith({"--template", (dir / "PreData.txt").string()}, "list.csv"), kEveryRowWritten);
    }
    EXPECT_EQ(output.lines.at(1), "2行目: 書きました " + Out() + "part.dxf");
}

// The value of a text of the drawing ("Plume Quantity= 16 "), as the
// results list gives it: without its blanks.
std::string DrawingText(const std::string& drawing, const std::string& key) {
    const std::size_t at = drawing.find(key);
    EXPECT_NE(at, std::string::npos) << key;
    if (at == std::string::npos) return {};
    const std::size_t start = drawing.find_first_not_of(' ', at + key.size());
    const std::size_t end = drawing.find_last_not_of(' ', drawing.find('\r', at) - 1);
    return drawing.substr(start, end - start + 1);
}

TEST_F(RunTest, ResultsListHoldsEveryRowWithItsBlankAndTheListsOwnColumns) {
    const std::string list =
        "出力ファイル名,直径 (小),直径（大),ピッチ,羽根長さ,数量,備考\r\n"
        "part,100,300,200,3000,4,SS400\r\n"
        ",100,300,200,3000,2,=HYPERLINK(\"x\")\r\n"
        "\"a,b\",50.5,250,150,1200,-1,\"two\r\nlines\"\r\n"
        "short,100,300,-200,3000\r\n";
    EXPECT_EQ(RunList(list), kSomeRowFailed);
    const std::string part = ReadBytes(dir / "list" / "part.dxf");
    const std::string ab = ReadBytes(dir / "list" / "a,b.dxf");
    const std::string shortOne = ReadBytes(dir / "list" / "short.dxf");
    auto blank = [](const std::string& drawing) {
        return DrawingText(drawing, "Plume Diameter1=") + "," + DrawingText(drawing, "Plume Diameter2=") + "," +
               DrawingText(drawing, "Plume Quantity=");
    };
    EXPECT_EQ(DrawingText(part, "Plume Quantity="), "16");
    const std::string expected =
        "\xEF\xBB\xBF"
        "行,出力ファイル名,図面,内径 (Plume Diameter1),外径 (Plume Diameter2),枚数 (Plume Quantity),結果,数量,備考\r\n"
        "2,part," + Out() + "part.dxf," + blank(part) + ",書きました,4,SS400\r\n"
        // Not drawn: no path, no blank; a cell that Excel would run as a
        // formula stays text.
        "3,,,,,,ファイル名を入力してください。,2,\"'=HYPERLINK(\"\"x\"\")\"\r\n"
        "4,\"a,b\",\"" + Out() + "a,b.dxf\"," + blank(ab) + ",書きました,-1,\"two\r\nlines\"\r\n"
        // A negative pitch draws; a row shorter than the header has its
        // own columns empty.
        "5,short," + Out() + "short.dxf," + blank(shortOne) + ",書きました,,\r\n";
    EXPECT_EQ(ReadBytes(dir / "list" / PathFromUtf8("list_結果.csv")), expected);
}

TEST_F(RunTest, ResultsListGoesWhereItIsNamedAndItsFailureKeepsTheDrawings) {
    const std::string list = kHeader + "part,100,300,200,3000\r\n";
    fs::create_directory(dir / "reports");
    EXPECT_EQ(RunList(list, {"--report", "reports/cut.csv"}), kEveryRowWritten);
    EXPECT_EQ(output.lines.back(), texts::ResultsLine((dir / "reports" / "cut.csv").string()));
    EXPECT_TRUE(fs::exists(dir / "reports" / "cut.csv"));
    EXPECT_FALSE(fs::exists(dir / "list" / PathFromUtf8("list_結果.csv")));

    // A folder that is not there: said, status 1, the drawing kept.
    fs::remove(dir / "list" / "part.dxf");
    EXPECT_EQ(RunList(list, {"--report=gone/cut.csv"}), kSomeRowFailed);
    EXPECT_EQ(output.lines.back(), "図面 1 枚を書きました。失敗した行: 0");
    ASSERT_EQ(output.errors.size(), 1u);
    EXPECT_EQ(output.errors[0].rfind("結果リストを書けませんでした。 " + (dir / "gone" / "cut.csv").string(), 0), 0u)
        << output.errors[0];
    EXPECT_TRUE(fs::exists(dir / "list" / "part.dxf"));

    // The list itself is never replaced by its results.
    EXPECT_EQ(RunList(list, {"--report", ListPath()}), kCannotRun);
    EXPECT_EQ(output.errors, std::vector<std::string>{std::string(texts::kReportIsList) + " " + ListPath()});
    EXPECT_EQ(ReadBytes(ListPath()), list);
}

// A run writes only what it was asked to: the results list never replaces
// the list, the template or a drawing of the run.
TEST_F(RunTest, ResultsListNeverReplacesTheTemplateOrADrawingOfTheRun) {
    const std::string list = kHeader + "part,100,300,200,3000\r\ncut,100,300,200,3000\r\nlast,50,150,100,1000\r\n";
    // The template, before the first row.
    EXPECT_EQ(RunList(list, {"--report", (dir / "PreData.txt").string()}), kCannotRun);
    EXPECT_EQ(output.errors,
              std::vector<std::string>{std::string(texts::kReportIsTemplate) + " " + (dir / "PreData.txt").string()});
    EXPECT_EQ(ReadBytes(dir / "PreData.txt"), kTemplate);
    EXPECT_EQ(FilesIn(dir / "list"), std::vector<std::string>{"list.csv"});

    // A drawing of the run, whether it was there before or not: said when
    // its row comes, the drawing stays a drawing, and the rows go on.
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before ? "there before the run" : "new");
        fs::remove(dir / "list" / "cut.dxf");
        if (before) WriteBytes(dir / "list" / "cut.dxf", "an older drawing");
        EXPECT_EQ(RunList(list, {"--report", Out() + "cut.dxf"}), kSomeRowFailed);
        EXPECT_EQ(output.errors, std::vector<std::string>{texts::ReportIsDrawing(Out() + "cut.dxf", 3)});
        EXPECT_EQ(output.lines.size(), 5u);
        EXPECT_EQ(ReadBytes(dir / "list" / "cut.dxf"), CoreDrawing({"cut", "100", "300", "200", "3000"}, dir / "PreData.txt"));
        EXPECT_TRUE(fs::exists(dir / "list" / "last.dxf"));
        EXPECT_EQ(FilesIn(dir / "list"), (std::vector<std::string>{"cut.dxf", "last.dxf", "list.csv", "part.dxf"}));
    }
}

// A template without an ENTITIES line would give a list of drawings that
// no CAD program opens: refused before the first row. A FIFO would hold the
// run for ever: refused at once.
TEST_F(RunTest, ATemplateThatMakesNoDrawingIsRefusedBeforeTheFirstRow) {
    const std::string list = kHeader + "part,100,300,200,3000\r\n";
    WriteBytes(dir / "nothing.txt", "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  0\r\nENDSEC\r\n");
    EXPECT_EQ(RunList(list, {"--template", "nothing.txt"}), kCannotRun);
    EXPECT_EQ(output.errors, std::vector<std::string>{std::string(texts::kTemplateWithoutEntities) + " " +
                                                      (dir / "nothing.txt").string()});
    EXPECT_EQ(FilesIn(dir / "list"), std::vector<std::string>{"list.csv"});
#ifndef _WIN32
    ASSERT_EQ(mkfifo((dir / "fifo.txt").c_str(), 0600), 0);
    EXPECT_EQ(RunList(list, {"--template", "fifo.txt"}), kCannotRun);
    EXPECT_EQ(output.errors,
              std::vector<std::string>{Message(messages::kNoTemplate) + " " + Message(reasons::kNotOrdinaryFile)});
    EXPECT_EQ(FilesIn(dir / "list"), std::vector<std::string>{"list.csv"});
#endif
}

TEST_F(RunTest, StoppedByItsUserItFinishesTheRowAndListsTheRowsRead) {
    std::string list = kHeader;
    for (int row = 2; row <= 30; ++row) list += "part" + std::to_string(row) + ",100,300,200,3000\r\n";
    struct Case {
        const char* what;
        std::size_t stopAtLines;  // the template's line counts one
        std::vector<std::string> lines;
        std::size_t drawings;
    };
    const Case cases[] = {
        {"after three rows", 4,
         {"2行目: 書きました {out}part2.dxf", "3行目: 書きました {out}part3.dxf", "4行目: 書きました {out}part4.dxf",
          "中止しました。4行目まで読み、その先の行は描いていません。", "図面 3 枚を書きました。失敗した行: 0"},
         3},
        // The results list of an earlier run stays as it was.
        {"before the first row", 1,
         {std::string(texts::kStoppedAtStart), "図面 0 枚を書きました。失敗した行: 0", std::string(texts::kNoResults)},
         0},
    };
    const std::string earlier = "\xEF\xBB\xBF行,出力ファイル名\r\n2,earlier\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "list");
        fs::create_directory(dir / "list");
        WriteBytes(dir / "list" / PathFromUtf8("list_結果.csv"), earlier);
        output = {};
        output.stopAtLines = c.stopAtLines;
        WriteBytes(ListPath(), list);
        EXPECT_EQ(batch::Run({ListPath()}, output), kSomeRowFailed);
        std::vector<std::string> lines = Expand(c.lines);
        lines.insert(lines.begin(), TemplateLine(dir / "PreData.txt"));
        if (c.drawings > 0) lines.push_back(texts::ResultsLine(Out() + "list_結果.csv"));
        EXPECT_EQ(output.lines, lines);
        // The drawings of the rows read, the list, its results: nothing else.
        EXPECT_EQ(FilesIn(dir / "list").size(), c.drawings + 2);
        const std::string results = ReadBytes(dir / "list" / PathFromUtf8("list_結果.csv"));
        if (c.drawings == 0) {
            EXPECT_EQ(results, earlier);
        } else {
            // Its names, the rows read and where the run was stopped.
            EXPECT_EQ(static_cast<std::size_t>(std::count(results.begin(), results.end(), '\n')), c.drawings + 2);
            EXPECT_TRUE(results.ends_with(",,,,,," + CsvField(texts::StoppedAfter(4)) + "\r\n")) << results;
        }
    }
}

TEST_F(RunTest, AFailingOutputDrawsOnAndEndsWithStatusOne) {
    output.failing = true;
    WriteBytes(ListPath(), kHeader + "a,100,300,200,3000\r\nb,100,300,200,3000\r\n");
    EXPECT_EQ(batch::Run({ListPath()}, output), kSomeRowFailed);
    EXPECT_TRUE(fs::exists(dir / "list" / "a.dxf"));
    EXPECT_TRUE(fs::exists(dir / "list" / "b.dxf"));
}

// A name holding a control character is refused by the command and touches
// no file; the line shows the name's path with the character made visible,
// never raw: no line break splits a row's line, no escape sequence reaches a
// terminal.
TEST_F(RunTest, ControlCharactersInANameWriteNothingAndAreShownNotSent) {
    WriteBytes(dir / "list" / "README", "the shop's notes");
    // A NUL stops the list's reading at its row, and a line break in a
    // name refuses the row before the command (both held by the list's own
    // tests); the other control characters reach the command, which
    // refuses them.
    const std::string list = kHeader + "\"tab\there\",100,300,200,3000\r\n"
                             "\"red\x1b[31m\",100,300,200,3000\r\n"
                             "\"del\x7f\",100,300,200,3000\r\n"
                             "\"csi\xC2\x9B" "2J\",100,300,0,3000\r\n";
    EXPECT_EQ(RunList(list), kSomeRowFailed);
    const std::string refused = " " + std::string(reasons::kControlCharacter);
    EXPECT_EQ(output.lines,
              Expand({TemplateLine(dir / "PreData.txt"),
                      "2行目: 出力ファイルに書き込めません。 {out}tab<U+0009>here.dxf" + refused,
                      "3行目: 出力ファイルに書き込めません。 {out}red<U+001B>[31m.dxf" + refused,
                      "4行目: 出力ファイルに書き込めません。 {out}del<U+007F>.dxf" + refused,
                      // A C1 control is no control character of a name.
                      "5行目: ピッチを入力してください。", "図面 0 枚を書きました。失敗した行: 4",
                      texts::ResultsLine(Out() + "list_結果.csv")}));
    EXPECT_EQ(ReadBytes(dir / "list" / "README"), "the shop's notes");
    EXPECT_EQ(FilesIn(dir / "list"), (std::vector<std::string>{"README", "list.csv", "list_結果.csv"}));
}

TEST_F(RunTest, WrongUsageEndsWithStatusTwo) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> errors;
    };
    const std::string hint(texts::kUsageHint);
    const Case cases[] = {
        {"nothing, as from a double-click", {}, {Message(texts::kNoListGiven), Message(texts::kUsage)}},
        {"an unknown option", {"--bogus", "list.csv"}, {texts::UnknownOption("--bogus"), hint}},
        {"two lists", {"a.csv", "b.csv"}, {Message(texts::kOneList), hint}},
        {"an option without its value", {"list.csv", "--folder"}, {texts::OptionNeedsValue("--folder"), hint}},
        {"an empty value", {"--template=", "list.csv"}, {texts::OptionNeedsValue("--template"), hint}},
        {"options only", {"--folder", "x"}, {Message(texts::kNoListGiven), hint}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        output = {};
        EXPECT_EQ(batch::Run(c.args, output), kCannotRun);
        EXPECT_EQ(output.errors, c.errors);
        EXPECT_TRUE(output.lines.empty());
    }
    for (const char* help : {"--help", "-h", "/?"}) {
        SCOPED_TRACE(help);
        output = {};
        EXPECT_EQ(batch::Run({help, "list.csv"}, output), kEveryRowWritten);
        EXPECT_EQ(output.lines, std::vector<std::string>{Message(texts::kUsage)});
    }
    EXPECT_NE(output.lines[0].find("使い方: velmoric-batch"), std::string::npos);
    EXPECT_NE(output.lines[0].find("Usage: velmoric-batch"), std::string::npos);

    // A list that is not there.
    EXPECT_EQ(RunWith({}, (dir / "list" / "none.csv").string()), kCannotRun);
    EXPECT_EQ(output.lines, std::vector<std::string>{TemplateLine(dir / "PreData.txt")});
    EXPECT_EQ(output.errors, std::vector<std::string>{std::string(texts::kNoList) + " " + Out() + "none.csv"});
}

}  // namespace
}  // namespace velmoric::batch
