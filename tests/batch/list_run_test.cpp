// Whole runs over the lists Excel and shop systems write: the same drawings
// from a list in code page 932, in UTF-8 and in Excel's Unicode text, its
// title rows and quantity column read past, and every row whose cells would
// make the program guess refused with nothing written for it.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include "batch/batch.h"
#include "batch/batch_texts.h"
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
using namespace std::string_literals;
using velmoric::fixtures::FakeWindow;
using velmoric::fixtures::ReadBytes;
using velmoric::fixtures::TempDir;
using velmoric::fixtures::WorkingFolder;
using velmoric::fixtures::WriteBytes;

const std::string kTemplate = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";

// UTF-8 text in UTF-16, little end first, with its mark.
std::string Utf16Le(std::string_view utf8) {
    std::string bytes = "\xFF\xFE";
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t c = NextCharacter(utf8, at);
        const auto unit = [&](char32_t u) {
            bytes += static_cast<char>(u & 0xFF);
            bytes += static_cast<char>((u >> 8) & 0xFF);
        };
        if (c >= 0x10000) {
            c -= 0x10000;
            unit(0xD800 + (c >> 10));
            unit(0xDC00 + (c & 0x3FF));
        } else {
            unit(c);
        }
    }
    return bytes;
}

class ListRunTest : public ::testing::Test {
protected:
    ListRunTest() : work_(dir.path()) {
        WriteBytes(dir / "PreData.txt", kTemplate);
        fs::create_directory(dir / "list");
        fs::create_directory(dir / "core");
    }

    std::string Out() const { return (dir / "list").string() + kPathSeparator; }

    int RunList(const std::string& bytes) {
        WriteBytes(dir / "list" / "list.csv", bytes);
        return RunPath((dir / "list" / "list.csv").string());
    }
    int RunPath(const std::string& path) {
        output = {};
        return batch::Run({path}, output);
    }

    std::string CoreDrawing(const std::string& name, const std::string& small, const std::string& large,
                            const std::string& pitch, const std::string& length) {
        FakeWindow window;
        window.fileName = name;
        window.smallDiameter = small;
        window.largeDiameter = large;
        window.pitch = pitch;
        window.bladeLength = length;
        window.folder = (dir / "core").string();
        RunConvertCommand(window, (dir / "PreData.txt").string());
        return ReadBytes(PathFromUtf8(window.outputPath));
    }

    std::vector<std::string> FilesInList() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir / "list")) {
            const std::u8string name = entry.path().filename().u8string();
            names.emplace_back(name.begin(), name.end());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
    fixtures::RecordingOutput output;

private:
    WorkingFolder work_;
};

// An order list as Excel saves it: two title rows, a No. and a quantity
// column, lengths with thousands separators where the column is formatted
// so, one cell that a narrow column wrote with an exponent.
const std::string kOrderList =
    "注文番号,A-1234,,,,,\r\n"
    "客先,山田製作所,日付,2026/12/01,,,\r\n"
    "No.,出力ファイル名,直径 (小),直径（大),ピッチ,羽根長さ,数量\r\n"
    "1,羽根A,100,300,200,\"3,000\",2\r\n"
    "2,羽根B,100,300,200,3000,4\r\n"
    "3,羽根C,50.5,250,150,1.5E+3,1\r\n"
    "4,羽根D,50,150,100,1000mm,1\r\n";

// The same in code page 932, as Excel on Japanese Windows saves "CSV".
const std::string kOrderListCp932 =
    "\x92\x8d\x95\xb6\x94\xd4\x8d\x86,A-1234,,,,,\r\n"
    "\x8bq\x90\xe6,\x8eR\x93" "c\x90\xbb\x8d\xec\x8f\x8a,\x93\xfa\x95t,2026/12/01,,,\r\n"
    "No.,\x8fo\x97\xcd\x83t\x83@\x83" "C\x83\x8b\x96\xbc,\x92\xbc\x8c" "a (\x8f\xac),\x92\xbc\x8c" "a\x81i\x91\xe5),\x83s\x83" "b\x83`,\x89H\x8d\xaa\x92\xb7\x82\xb3,\x90\x94\x97\xca\r\n"
    "1,\x89H\x8d\xaa" "A,100,300,200,\"3,000\",2\r\n"
    "2,\x89H\x8d\xaa" "B,100,300,200,3000,4\r\n"
    "3,\x89H\x8d\xaa" "C,50.5,250,150,1.5E+3,1\r\n"
    "4,\x89H\x8d\xaa" "D,50,150,100,1000mm,1\r\n";

TEST_F(ListRunTest, AnExcelOrderListGivesTheSameDrawingsInEveryEncoding) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string tabs = kOrderList;
    // Excel's Unicode text: tabs, and no quotes where no tab is in a cell.
    std::replace(tabs.begin(), tabs.end(), ',', '\t');
    for (std::size_t at; (at = tabs.find("\"3\t000\"")) != std::string::npos;) tabs.replace(at, 7, "3,000");
    const Case cases[] = {
        {"code page 932", kOrderListCp932},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + kOrderList},
        {"UTF-8 without a mark, LF", [] {
             std::string text = kOrderList;
             for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
             return text;
         }()},
        {"Unicode text: UTF-16 with its mark, tabs", Utf16Le(tabs)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "list");
        fs::create_directory(dir / "list");
        EXPECT_EQ(RunList(c.bytes), kSomeRowFailed);
        const std::vector<std::string> lines = {
            texts::TemplateLine((dir / "PreData.txt").string()),
            "1–2行目: 列の名前の行ではないので読み飛ばしました",
            "4行目: " + texts::NotANumber("羽根長さ", "3,000", true, false),
            "5行目: 書きました " + Out() + "羽根B.dxf",
            "6行目: 羽根長さ「1.5E+3」は数値として読めません。指数（E）を使わない書式で保存してください（列の幅が狭いと指数になります）。",
            "7行目: 書きました " + Out() + "羽根D.dxf",
            "図面 2 枚を書きました。失敗した行: 2",
            texts::ResultsLine(Out() + "list_結果.csv"),
        };
        EXPECT_EQ(output.lines, lines);
        EXPECT_TRUE(output.errors.empty());
        EXPECT_EQ(FilesInList(), (std::vector<std::string>{"list.csv", "list_結果.csv", "羽根B.dxf", "羽根D.dxf"}));
        // The cut list: every row, the blank's sizes of the drawn ones, and
        // the list's own No. and 数量 columns carried over.
        const std::string results = ReadBytes(dir / "list" / PathFromUtf8("list_結果.csv"));
        EXPECT_NE(results.find("結果,No.,数量\r\n"), std::string::npos) << results;
        EXPECT_NE(results.find("5,羽根B," + Out() + "羽根B.dxf,118.544706105728,318.544706105728,16,書きました,2,4\r\n"),
                  std::string::npos)
            << results;
        EXPECT_NE(results.find("\r\n4,羽根A,,,,,"), std::string::npos) << results;
        EXPECT_EQ(ReadBytes(dir / "list" / PathFromUtf8("羽根B.dxf")), CoreDrawing("羽根B", "100", "300", "200", "3000"));
        EXPECT_EQ(ReadBytes(dir / "list" / PathFromUtf8("羽根D.dxf")), CoreDrawing("羽根D", "50", "150", "100", "1000mm"));
    }
}

TEST_F(ListRunTest, NoFileIsTouchedThatARowDidNotName) {
    const std::string header = "出力ファイル名,直径 (小),直径（大),ピッチ,羽根長さ\r\n";
    WriteBytes(dir / "list" / "README", "the shop's own file");

    // A NUL in a name: the reading stops at its row, before any drawing of
    // it; the rows before it are drawn.
    EXPECT_EQ(RunList(header + "a,100,300,200,3000\r\nREADME\0,100,300,200,3000\r\nb,1,2,3,4\r\n"s), kCannotRun);
    EXPECT_EQ(output.errors, std::vector<std::string>{texts::NulInRow(3) + " " + Out() + "list.csv"});
    EXPECT_EQ(FilesInList(), (std::vector<std::string>{"README", "a.dxf", "list.csv", "list_結果.csv"}));
    EXPECT_EQ(ReadBytes(dir / "list" / "README"), "the shop's own file");
    // The row it stopped at is in the results list too.
    const std::string results = ReadBytes(dir / "list" / PathFromUtf8("list_結果.csv"));
    EXPECT_NE(results.find("\r\n3,,,,,," + CsvField(texts::NulInRow(3)) + "\r\n"), std::string::npos) << results;

    // A stray opening quote: the two rows are never one drawing.
    fs::remove(dir / "list" / "a.dxf");
    EXPECT_EQ(RunList(header + "\"U1,100,300,200,3000\r\nU2\",100,300,200,3000\r\nU3,100,300,200,3000\r\n"), kSomeRowFailed);
    ASSERT_EQ(output.lines.size(), 5u);
    EXPECT_EQ(output.lines[1],
              "2行目: 出力ファイル名「U1,100,300,200,3000<U+000D><U+000A>U2」に改行があります。引用符（\"）が閉じていないと、次の行までが一つの欄になります。");
    EXPECT_EQ(output.lines[2], "3行目: 書きました " + Out() + "U3.dxf");
    EXPECT_EQ(FilesInList(), (std::vector<std::string>{"README", "U3.dxf", "list.csv", "list_結果.csv"}));

    // An unquoted 3,000 moves the row's cells: refused, not drawn as 3.
    EXPECT_EQ(RunList(header + "x,100,300,200,3,000\r\n"), kSomeRowFailed);
    EXPECT_EQ(output.lines.at(1), "2行目: " + texts::NotLiningUp(6, 5, 2, 2));
    EXPECT_FALSE(fs::exists(dir / "list" / "x.dxf"));
}

// A list from a decimal-comma system: #,##0 wrote three thousand as 3.000,
// which is never drawn as 3 mm.
TEST_F(ListRunTest, ADecimalCommaListNeverGivesAPointItsOwnMeaning) {
    const std::string why(texts::kSemicolonList);
    EXPECT_EQ(RunList("出力ファイル名;直径 (小);直径（大);ピッチ;羽根長さ;数量\r\n"
                      "A;100;300;200;3.000;2\r\nB;100;300;200;3000;4\r\n"),
              kSomeRowFailed);
    EXPECT_EQ(output.lines.at(1), "2行目: " + texts::PointInDecimalCommaList("羽根長さ", "3.000", why));
    EXPECT_EQ(output.lines.at(2), "3行目: 書きました " + Out() + "B.dxf");
    EXPECT_EQ(FilesInList(), (std::vector<std::string>{"B.dxf", "list.csv", "list_結果.csv"}));
    const std::string results = ReadBytes(dir / "list" / PathFromUtf8("list_結果.csv"));
    EXPECT_NE(results.find("3,B," + Out() + "B.dxf,118.544706105728,318.544706105728,16,書きました,4\r\n"),
              std::string::npos)
        << results;
}

// Standing for the console, rewrites the list once a row's line is printed,
// as a user saving it from Excel while the run reads it would.
class ChangingOutput final : public Output {
public:
    explicit ChangingOutput(std::function<void()> change) : change_(std::move(change)) {}
    void Line(std::string_view text) override {
        lines.emplace_back(text);
        if (text.starts_with("2行目") && change_) std::exchange(change_, nullptr)();
    }
    void Error(std::string_view text) override { errors.emplace_back(text); }
    std::vector<std::string> lines;
    std::vector<std::string> errors;

private:
    std::function<void()> change_;
};

#ifdef _WIN32
// The list open in Excel: its own handle, reading and writing, which lets
// others read it but not write it.
class HeldAsExcelHoldsIt {
public:
    explicit HeldAsExcelHoldsIt(const fs::path& path)
        : handle_(CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
        GetFileTime(handle_, nullptr, nullptr, &written_);
    }
    ~HeldAsExcelHoldsIt() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Puts the list's time of last change back to what it was when it was
    // first held, through Excel's handle.
    bool PutTimeBack() { return SetFileTime(handle_, nullptr, nullptr, &written_) != 0; }
    // Writes bytes at a place of the list, through Excel's handle.
    bool WriteAt(std::uint64_t place, std::string_view bytes) {
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(place);
        DWORD written = 0;
        return SetFilePointerEx(handle_, at, nullptr, FILE_BEGIN) &&
               WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
               written == bytes.size();
    }
    // Cuts the list at size, through Excel's handle.
    bool CutAt(std::uint64_t size) {
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(size);
        return SetFilePointerEx(handle_, at, nullptr, FILE_BEGIN) && SetEndOfFile(handle_);
    }

private:
    HANDLE handle_;
    FILETIME written_{};
};
#endif

// The list is read as it was when the run began: cut while the run reads
// it (here once its first row is drawn), or rewritten in place at the same
// size with its time of last change put back, the run stops where the
// change shows, draws nothing of the changed part, says so (status 2) and
// puts the row it stopped at in the results list. On Windows the list stays
// open in Excel meanwhile, which neither refuses the run nor is refused by
// it.
TEST_F(ListRunTest, AListChangedWhileItIsReadStopsTheRunWhereItChanged) {
    // Rows of 1 000 bytes, a long note each, so that the first block of the
    // list (64 KiB) ends within row 66.
    const std::string header = "出力ファイル名,直径 (小),直径（大),ピッチ,羽根長さ,備考\r\n";
    std::string list = header;
    std::size_t straddling = 0;  // the row that the first block ends in
    for (std::size_t row = 2; row <= 120; ++row) {
        std::string line = "p";
        line.append(texts::Number(row)).append(",100,300,200,3000,");
        line.resize(998, 'n');
        line.append("\r\n");
        list += line;
        if (straddling == 0 && list.size() > 64 * 1024) straddling = row;
    }
    const fs::path path = dir / "list" / "list.csv";
    // "3000" of a row after the first block, cut to "30" or made "1000".
    const std::uint64_t at = list.find("3000", 70 * 1000);
    const struct {
        const char* what;
        bool cut;
    } cases[] = {{"cut", true}, {"rewritten at the same size, its time put back", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "list");
        fs::create_directory(dir / "list");
        WriteBytes(path, list);
#ifdef _WIN32
        HeldAsExcelHoldsIt excel(path);
        ASSERT_TRUE(excel.Held());
        ChangingOutput out([&] {
            if (c.cut) {
                ASSERT_TRUE(excel.CutAt(at + 2));
            } else {
                ASSERT_TRUE(excel.WriteAt(at, "1"));
            }
            ASSERT_TRUE(excel.PutTimeBack());
        });
#else
        const fs::file_time_type written = fs::last_write_time(path);
        ChangingOutput out([&] {
            if (c.cut) {
                fs::resize_file(path, at + 2);
            } else {
                std::string changed = list;
                changed[at] = '1';
                WriteBytes(path, changed);
            }
            fs::last_write_time(path, written);
        });
#endif
        EXPECT_EQ(batch::Run({path.string()}, out), kCannotRun);
        const std::string stopped = texts::StoppedAtRow(straddling, texts::kListChanged);
        EXPECT_EQ(out.errors, std::vector<std::string>{stopped + " " + path.string()});
        // Every row of the first block drawn, none after it.
        for (std::size_t row = 2; row <= 120; ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(fs::exists(dir / "list" / ("p" + texts::Number(row) + ".dxf")), row < straddling);
        }
        const std::string results = ReadBytes(dir / "list" / PathFromUtf8("list_結果.csv"));
        EXPECT_NE(results.find("\r\n" + texts::Number(straddling) + ",,,,,," + CsvField(stopped) + ",\r\n"),
                  std::string::npos)
            << results.substr(results.size() - 400);
    }
}

// The template is read once, when the run begins: saved again without its
// ENTITIES line while the run draws (here once its first row is drawn),
// every row is still drawn from the bytes read at the start, byte for byte
// the command's drawing from them.
TEST_F(ListRunTest, EveryRowIsDrawnFromTheTemplateAsTheRunFoundIt) {
    const std::string header = "出力ファイル名,直径 (小),直径（大),ピッチ,羽根長さ\r\n";
    const fs::path path = dir / "list" / "list.csv";
    WriteBytes(path, header + "a,100,300,200,3000\r\nb,50,150,100,1000\r\nc,100,300,200,3000\r\n");
    WriteBytes(dir / "found.txt", kTemplate);
    ChangingOutput out([&] { WriteBytes(dir / "PreData.txt", "  0\r\nSECTION\r\n  2\r\nHEADER\r\n"); });
    EXPECT_EQ(batch::Run({path.string()}, out), kEveryRowWritten);
    const struct {
        const char* name;
        const char* small;
        const char* large;
        const char* pitch;
        const char* length;
    } rows[] = {{"a", "100", "300", "200", "3000"}, {"b", "50", "150", "100", "1000"}, {"c", "100", "300", "200", "3000"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakeWindow window;
        window.fileName = row.name;
        window.smallDiameter = row.small;
        window.largeDiameter = row.large;
        window.pitch = row.pitch;
        window.bladeLength = row.length;
        window.folder = (dir / "core").string();
        RunConvertCommand(window, (dir / "found.txt").string());
        EXPECT_EQ(ReadBytes(dir / "list" / (std::string(row.name) + ".dxf")), ReadBytes(PathFromUtf8(window.outputPath)));
    }
}

TEST_F(ListRunTest, AListThatIsNoOrdinaryFileIsRefusedAtOnce) {
    std::vector<std::string> paths = {(dir / "list").string()};
#ifndef _WIN32
    // Nobody writes to the FIFO: a wait would hang the test.
    const std::string fifo = (dir / "list" / "fifo.csv").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    paths.push_back(fifo);
    paths.push_back("/dev/stdin");
    paths.push_back("/dev/zero");
#endif
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(RunPath(path), kCannotRun);
        EXPECT_EQ(output.errors, std::vector<std::string>{std::string(texts::kNotAFile) + " " + path});
    }
}

}  // namespace
}  // namespace velmoric::batch
