// Whole runs of velmoric-batch over lists: what it prints, its exit status,
// and every drawing held byte for byte to the one the window's command
// writes for the same texts.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batch/batch.h"
#include "batch/batch_texts.h"
#include "batch_test_support.h"
#include "convert.h"
#include "file.h"
#include "test_support.h"
#include "user_texts.h"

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

TEST_F(RunTest, ListsOfEveryKind) {
    const std::string longFolder = "taken_" + std::string(80, 'x');
    struct Case {
        const char* what;
        std::string list;
        int status;
        std::vector<std::string> lines = {};  // after the template's line
        std::vector<std::string> errors = {};
        std::vector<Drawing> drawings = {};
        std::vector<std::string> before = {};   // files in the list's folder before the run
        std::vector<std::string> folders = {};  // folders there before the run
    };
    const Case cases[] = {
        {"UTF-8 without a mark, LF, the window's captions",
         "出力ファイル名,直径 (小),直径（大),ピッチ,羽根長さ\npart,100,300,200,3000\n",
         kEveryRowWritten,
         {"2行目: 書きました {out}part.dxf", "図面 1 枚を書きました。失敗した行: 0"},
         {},
         {{"part.dxf", {"part", "100", "300", "200", "3000"}}}},
        {"UTF-8 with a mark, CR LF, English names in another order and another column",
         "\xEF\xBB\xBFPitch,BLADE_LENGTH,No.,name,Small_Diameter,large_diameter\r\n"
         "200,3000,1,flight-A,100,300\r\n150,1200,2,flight-B,50.5,250\r\n",
         kEveryRowWritten,
         {"2行目: 書きました {out}flight-A.dxf", "3行目: 書きました {out}flight-B.dxf",
          "図面 2 枚を書きました。失敗した行: 0"},
         {},
         {{"flight-A.dxf", {"flight-A", "100", "300", "200", "3000"}},
          {"flight-B.dxf", {"flight-B", "50.5", "250", "150", "1200"}}}},
        // 出力ファイル名,直径(小),直径（大）,ﾋﾟｯﾁ,羽根長さ / 羽根１,… / 表ソ～,…
        {"code page 932, the names in other forms, drawings named in Japanese",
         "\x8f\x6f\x97\xcd\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc,\x92\xbc\x8c\x61(\x8f\xac),"
         "\x92\xbc\x8c\x61\x81\x69\x91\xe5\x81\x6a,\xcb\xdf\xaf\xc1,\x89\x48\x8d\xaa\x92\xb7\x82\xb3\r\n"
         "\x89\x48\x8d\xaa\x82\x50,100,300,200,3000\r\n"
         "\x95\x5c\x83\x5c\x81\x60,50,150,100,1000\r\n",
         kEveryRowWritten,
         {"2行目: 書きました {out}羽根１.dxf", "3行目: 書きました {out}表ソ～.dxf", "図面 2 枚を書きました。失敗した行: 0"},
         {},
         {{"羽根１.dxf", {"羽根１", "100", "300", "200", "3000"}}, {"表ソ～.dxf", {"表ソ～", "50", "150", "100", "1000"}}}},
        {"quoted fields with commas and line breaks, blank lines and empty rows",
         "出力ファイル名,直径 (小),直径（大),ピッチ,羽根長さ,備考\r\n"
         "\"a,b\",100,300,200,3000,\"a note, with a comma\"\r\n"
         "\r\n"
         ",,,,,\r\n"
         "c,\"1,5\",300,200,3000,\"two\r\nlines\"\r\n"
         "d,100,300,200,3000,\n",
         kEveryRowWritten,
         {"2行目: 書きました {out}a,b.dxf", "5行目: 書きました {out}c.dxf", "6行目: 書きました {out}d.dxf",
          "図面 3 枚を書きました。失敗した行: 0"},
         {},
         {{"a,b.dxf", {"a,b", "100", "300", "200", "3000"}},
          {"c.dxf", {"c", "1,5", "300", "200", "3000"}},
          {"d.dxf", {"d", "100", "300", "200", "3000"}}}},
        {"every refusal of the window, and the rows after them go on",
         kHeader + ",100,300,200,3000\r\n"
                   ",,300,,3000\r\n"
                   "zero,0,300,200,3000\r\n"
                   "pitch,100,300,abc,3000\r\n"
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
          "9行目: 書きました {out}good.dxf", "図面 1 枚を書きました。失敗した行: 7"},
         {},
         {{"good.dxf", {"good", "100", "300", "200", "3000"}}},
         {},
         {longFolder + ".dxf"}},
        {"two rows name one drawing: the later wins; a drawing from before the run is replaced quietly",
         kHeader + "part,100,300,200,3000\r\nother,100,300,200,3000\r\npart.txt,50,150,100,1000\r\nold,1,2,3,4\r\n",
         kEveryRowWritten,
         {"2行目: 書きました {out}part.dxf", "3行目: 書きました {out}other.dxf",
          "4行目: 書きました {out}part.dxf（2行目の図面を置き換えました）", "5行目: 書きました {out}old.dxf",
          "図面 4 枚を書きました。失敗した行: 0"},
         {},
         {{"part.dxf", {"part.txt", "50", "150", "100", "1000"}},
          {"other.dxf", {"other", "100", "300", "200", "3000"}},
          {"old.dxf", {"old", "1", "2", "3", "4"}}},
         {"old.dxf"}},
        {"a quote left open fails its row and ends the list",
         kHeader + "a,100,300,200,3000\r\n\"b,100,300,200,3000\r\nc,1,2,3,4\r\n",
         kSomeRowFailed,
         {"2行目: 書きました {out}a.dxf", "3行目: " + std::string(texts::kUnclosedQuote),
          "図面 1 枚を書きました。失敗した行: 1"},
         {},
         {{"a.dxf", {"a", "100", "300", "200", "3000"}}}},
        {"a header and no rows", kHeader + "\r\n,,,,\r\n", kEveryRowWritten, {"図面 0 枚を書きました。失敗した行: 0"}},
        {"a header that lacks a column",
         "name,直径(小),直径(大),羽根長さ\r\npart,100,300,3000\r\n",
         kCannotRun,
         {},
         {"リストの 1 行目に次の列がありません: ピッチ（pitch）"}},
        {"a header that names a column twice",
         "name,直径(小),直径(大),pitch,羽根長さ,ピッチ\r\npart,100,300,200,3000,200\r\n",
         kCannotRun,
         {},
         {"リストの 1 行目で次の列が 2 回以上あります: ピッチ（pitch）"}},
        {"an empty list", "", kCannotRun, {}, {std::string(texts::kNoHeader) + " {out}list.csv"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "list");
        fs::create_directory(dir / "list");
        for (const std::string& name : c.before) WriteBytes(dir / "list" / name, "from before the run");
        for (const std::string& name : c.folders) fs::create_directory(dir / "list" / name);

        EXPECT_EQ(RunList(c.list), c.status);
        std::vector<std::string> lines = Expand(c.lines);
        lines.insert(lines.begin(), TemplateLine(dir / "PreData.txt"));
        // A run that reads rows leaves its results list.
        const bool readRows = c.status != kCannotRun;
        if (readRows) lines.push_back(texts::ResultsLine(Out() + "list_結果.csv"));
        EXPECT_EQ(output.lines, lines);
        EXPECT_EQ(output.errors, Expand(c.errors));

        // The drawings, and nothing else: no drawing of a row that failed,
        // no temporary file.
        std::vector<std::string> files = {"list.csv"};
        if (readRows) files.push_back("list_結果.csv");
        for (const Drawing& drawing : c.drawings) files.push_back(drawing.file);
        for (const std::string& name : c.folders) files.push_back(name);
        std::sort(files.begin(), files.end());
        EXPECT_EQ(FilesIn(dir / "list"), files);
        for (const Drawing& drawing : c.drawings) {
            SCOPED_TRACE(drawing.file);
            EXPECT_EQ(ReadBytes(dir / "list" / PathFromUtf8(drawing.file)), CoreDrawing(drawing.texts, dir / "PreData.txt"));
        }
    }
}

// Two names of one file are one drawing: on Windows a name in another letter
// case, elsewhere a symbolic link to the drawing of an earlier row.
TEST_F(RunTest, AnotherNameOfADrawingOfTheRunIsThatDrawing) {
#ifdef _WIN32
    const std::string list = kHeader + "Part,100,300,200,3000\r\npart,50,150,100,1000\r\n";
    const std::string second = "3行目: 書きました {out}part.dxf（2行目の図面を置き換えました）";
#else
    fs::create_symlink("part.dxf", dir / "list" / "link.dxf");
    const std::string list = kHeader + "part,100,300,200,3000\r\nlink,50,150,100,1000\r\n";
    const std::string second = "3行目: 書きました {out}link.dxf（2行目の図面を置き換えました）";
#endif
    EXPECT_EQ(RunList(list), kEveryRowWritten);
    EXPECT_EQ(output.lines.at(2), Expand({second}).front());
    EXPECT_EQ(ReadBytes(dir / "list" / "part.dxf"), CoreDrawing({"part", "50", "150", "100", "1000"}, dir / "PreData.txt"));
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
    EXPECT_EQ(output.errors, std::vector<std::string>{Message(messages::kNoTemplate)});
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
