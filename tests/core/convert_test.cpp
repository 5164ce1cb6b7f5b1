/*
 * Tests RunConvertCommand through a FakeWindow. Each test fills the window's boxes with typed
 * text, optionally puts a template in a temporary working folder, runs the command, and checks
 * three things: the message texts, the kinds and paths in window.shown, and which files end up in
 * the output folder. The ConvertTest fixture builds that folder layout before each test.
 * OutputFiles lets a test assert that a refused run wrote nothing, or that a run wrote exactly one
 * file. Expected texts are copied from messages:: and reasons::, so the tests follow the shared
 * wording rather than fixed strings.
 */
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "core/blank.h"
#include "core/convert.h"
#include "tests/core/test_support.h"
#include "core/user_texts.h"

namespace velmoric {
namespace {

using fixtures::FakeWindow;
using fixtures::ReadBytes;
using fixtures::SplitCrLf;
using fixtures::TempDir;
using fixtures::WorkingFolder;
using fixtures::WriteBytes;

// A minimal template of four CRLF lines that opens the ENTITIES section. A written drawing is
// therefore checked as 4 + 182 lines, and its split line at index 3 as "ENTITIES".
const std::string kTemplate = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";

// A working folder (where the template is looked for) with an output
// folder of its own inside it.
class ConvertTest : public ::testing::Test {
protected:
    // dir is declared before work_, so it is constructed first and its path exists when work_
    // takes it; being declared last, work_ is also destroyed before dir.
    ConvertTest() : work_(dir.path()) {
        // The output folder must exist before any run, or the run would report a folder that is
        // not found. Tests that want that case point window.folder somewhere else.
        std::filesystem::create_directory(dir / "out");
        window.folder = (dir / "out").string();
    }

    // The template goes in the working folder itself, not in out/, because
    // TemplateIsLookedForInTheWorkingFolderOnly shows a template in out/ is not found.
    void PutTemplate() { WriteBytes(dir / "PreData.txt", kTemplate); }
    // Every box is set as text, so the parsing of the typed values is part of what each test
    // checks.
    void Fill(const char* d1, const char* d2, const char* pitch, const char* length, const char* name) {
        window.smallDiameter = d1;
        window.largeDiameter = d2;
        window.pitch = pitch;
        window.bladeLength = length;
        window.fileName = name;
    }
    // Lists only the direct entries of out/, files and folders alike.
    std::vector<std::filesystem::path> OutputFiles() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "out")) files.push_back(entry.path());
        return files;
    }

    TempDir dir;
    FakeWindow window;

private:
    // Held for the fixture's whole life so that every run in a test sees the temporary folder as
    // its working folder.
    WorkingFolder work_;
};

// Copied to std::string so that whole vectors of messages compare with EXPECT_EQ.
const std::string kEnterFileName(messages::kEnterFileName);
const std::string kNoTemplate(messages::kNoTemplate);
const std::string kEnterDiameter(messages::kEnterDiameter);
const std::string kEnterPitch(messages::kEnterPitch);
const std::string kEnterLength(messages::kEnterLength);
const std::string kConverted(messages::kConverted);
const std::string kOutOfRange(messages::kOutOfRange);

// The cases fix the order of checks. The name is checked first, then the template, then one
// dimension message, then the range. A missing template stops the dimension checks: "no template,
// boxes empty" gives only NoTemplate. A missing name stops the range check: "no name and a count
// out of range" gives only EnterFileName.
TEST_F(ConvertTest, MessagesInOrderAndAtMostOneFile) {
    // 400 nines are beyond the largest double, about 1.8e308, so reading them overflows. A pitch
    // of 2e160 reads fine, but its square, 4e320, is beyond range, so ComputeBlankDrawing refuses
    // it.
    const std::string huge(400, '9');
    const std::string bigPitch = "2" + std::string(160, '0');
    struct Case {
        const char* what;
        bool templatePresent;
        const char* d1;
        const char* d2;
        const char* pitch;
        const char* length;
        const char* name;
        std::vector<std::string> messages;
    };
    // Only the first failing dimension is reported. With all boxes empty, only EnterDiameter
    // appears, and a pitch of "0" hides the empty length behind EnterPitch. Texts such as "abc"
    // and "-0" read as zero.
    const Case cases[] = {
        {"all boxes empty", true, "", "", "", "", "", {kEnterFileName, kEnterDiameter}},
        {"only the name missing", true, "100", "300", "200", "3000", "", {kEnterFileName}},
        {"no name and no template", false, "100", "300", "200", "3000", "", {kEnterFileName, kNoTemplate}},
        {"no template, boxes empty", false, "", "", "", "", "part", {kNoTemplate}},
        {"both diameters zero", true, "0", "0", "200", "3000", "part", {kEnterDiameter}},
        {"large diameter zero", true, "100", "abc", "200", "3000", "part", {kEnterDiameter}},
        {"pitch zero", true, "100", "300", "0", "", "part", {kEnterPitch}},
        {"length zero", true, "100", "300", "200", "-0", "part", {kEnterLength}},
        {"count beyond 32767", true, "100", "300", "200", "6553300", "part", {kOutOfRange}},
        {"square of the pitch beyond the double range", true, "100", "300", bigPitch.c_str(), "3000", "part",
         {kOutOfRange}},
        {"no name and a count out of range", true, "100", "300", "200", "6553300", "", {kEnterFileName}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The template's presence is set anew for each case; removing a path that does not exist
        // is not an error for std::filesystem::remove.
        std::filesystem::remove(dir / "PreData.txt");
        if (c.templatePresent) PutTemplate();
        Fill(c.d1, c.d2, c.pitch, c.length, c.name);
        window.messages.clear();
        RunConvertCommand(window);
        EXPECT_EQ(window.messages, c.messages);
        // No refused case may leave a file behind, whatever its message.
        EXPECT_TRUE(OutputFiles().empty());
    }
    // A dimension text too long for a double is refused the same way.
    PutTemplate();
    // The overflowing text is in the small diameter, so the refusal comes from reading the text
    // rather than from the blank computation.
    Fill(huge.c_str(), "300", "200", "3000", "part");
    window.messages.clear();
    RunConvertCommand(window);
    EXPECT_EQ(window.messages, std::vector<std::string>{kOutOfRange});
    EXPECT_TRUE(OutputFiles().empty());
}

TEST_F(ConvertTest, DimensionTextsThatReadAsZeroFailTheirTest) {
    PutTemplate();
    // Reading takes only a leading number. Texts that start with letters, or that are empty, read
    // as zero. The full-width "０" fails here while "１２" passes below, so full-width digits are
    // read as digits.
    for (const char* text : {"0", "0.0", "-0", ".0", "abc", "mm12", "", "０"}) {
        SCOPED_TRACE(text);
        Fill(text, "300", "200", "3000", "part");
        window.messages.clear();
        RunConvertCommand(window);
        EXPECT_EQ(window.messages, std::vector<std::string>{kEnterDiameter});
    }
    // Checked before the second loop, because each accepted text below writes part.dxf.
    EXPECT_TRUE(OutputFiles().empty());
    // Trailing text is ignored and leading blanks are skipped: "12mm" reads as 12 and "1,5" as 1.
    // A negative value is accepted because only zero fails.
    for (const char* text : {"12mm", "  12", "1,5", "-5", "１２"}) {
        SCOPED_TRACE(text);
        Fill(text, "300", "200", "3000", "part");
        window.messages.clear();
        RunConvertCommand(window);
        EXPECT_EQ(window.messages, std::vector<std::string>{kConverted});
    }
}

TEST_F(ConvertTest, WritesTheDrawingIntoTheChosenFolder) {
    PutTemplate();
    // The typed extension is dropped and ".dxf" is added, so "part.DXF" becomes part.dxf.
    Fill("100", "300", "200", "3000", "part.DXF");
    RunConvertCommand(window);
    EXPECT_EQ(window.messages, std::vector<std::string>{kConverted});
    const auto drawing = dir / "out" / "part.dxf";
    EXPECT_EQ(window.outputPath, drawing.string());
    // With no template path given, the template is named relative to the working folder.
    EXPECT_EQ(window.templatePath, "./PreData.txt");
    const std::string bytes = ReadBytes(drawing);
    EXPECT_TRUE(bytes.starts_with(kTemplate + "  0\r\nPOINT\r\n"));
    EXPECT_EQ(SplitCrLf(bytes).size(), 4u + 182u);
    // A positive value is written after a blank where a minus sign would stand, compare
    // "Diameter1=-100 " below.
    EXPECT_NE(bytes.find("Pitch= 200 \r\n"), std::string::npos);

    // The same inputs again replace the drawing without a question.
    RunConvertCommand(window);
    // The existing file is overwritten. The bytes are the same both times, so the output depends
    // only on the inputs.
    EXPECT_EQ(window.messages, (std::vector<std::string>{kConverted, kConverted}));
    EXPECT_EQ(ReadBytes(drawing), bytes);
    EXPECT_EQ(OutputFiles().size(), 1u);
}

TEST_F(ConvertTest, NegativeDimensionsPassWithTheirSign) {
    PutTemplate();
    Fill("-100", "300", "-200", "3000", "neg");
    RunConvertCommand(window);
    EXPECT_EQ(window.messages, std::vector<std::string>{kConverted});
    const std::string bytes = ReadBytes(dir / "out" / "neg.dxf");
    EXPECT_NE(bytes.find("Diameter1=-100 \r\n"), std::string::npos);
    // With a small diameter of -100 and a pitch of -200, the count is -14, as in the blank test's
    // negative case.
    EXPECT_NE(bytes.find("Plume Quantity=-14 \r\n"), std::string::npos);
}

TEST_F(ConvertTest, JapaneseFolderAndFileNames) {
    PutTemplate();
    const auto folder = dir / "out" / std::filesystem::path(u8"図面");
    std::filesystem::create_directory(folder);
    // The folder path is built as UTF-8 text with kPathSeparator, the way a front end passes it,
    // not through std::filesystem.
    window.folder = (dir / "out").string() + kPathSeparator + "図面";
    Fill("100", "300", "200", "3000", "羽根１");
    RunConvertCommand(window);
    EXPECT_EQ(window.messages, std::vector<std::string>{kConverted});
    EXPECT_TRUE(std::filesystem::exists(folder / std::filesystem::path(u8"羽根１.dxf")));
}

TEST_F(ConvertTest, TemplateIsLookedForInTheWorkingFolderOnly) {
    WriteBytes(dir / "out" / "PreData.txt", kTemplate);
    Fill("100", "300", "200", "3000", "part");
    RunConvertCommand(window);
    EXPECT_EQ(window.messages, std::vector<std::string>{kNoTemplate});
    // The template in out/ is ignored, so nothing is written.
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / "part.dxf"));
}

TEST_F(ConvertTest, TemplateThatIsAFolderIsNotThere) {
    // A folder named like the template counts as a missing template.
    std::filesystem::create_directory(dir / "PreData.txt");
    Fill("100", "300", "200", "3000", "part");
    RunConvertCommand(window);
    EXPECT_EQ(window.messages, std::vector<std::string>{kNoTemplate});
    EXPECT_TRUE(OutputFiles().empty());
}

TEST_F(ConvertTest, RefusedDimensionsLeaveAnExistingDrawingAlone) {
    PutTemplate();
    WriteBytes(dir / "out" / "part.dxf", "earlier drawing");
    Fill("100", "300", "0", "3000", "part");
    RunConvertCommand(window);
    EXPECT_EQ(window.messages, std::vector<std::string>{kEnterPitch});
    // The dimensions are refused before the output file is opened, so an earlier drawing keeps its
    // bytes.
    EXPECT_EQ(ReadBytes(dir / "out" / "part.dxf"), "earlier drawing");
}

TEST_F(ConvertTest, OutputFolderThatIsGoneIsReportedWithPathAndReason) {
    PutTemplate();
    window.folder = (dir / "removed").string();
    Fill("100", "300", "200", "3000", "part");
    RunConvertCommand(window);
    ASSERT_EQ(window.messages.size(), 1u);
    // ExpectCannotWrite checks that the message names the output path and the folder-not-found
    // reason. The folder is not created by the run.
    fixtures::ExpectCannotWrite(window.messages[0], window.outputPath, reasons::kFolderNotFound);
    EXPECT_FALSE(std::filesystem::exists(dir / "removed"));
}

// A front end without a window: its own template, and paths kept whole in
// its messages, however long.
TEST_F(ConvertTest, FrontEndNamesItsTemplateAndKeepsPathsWhole) {
    std::filesystem::create_directory(dir / "list");
    WriteBytes(dir / "list" / "PreData.txt", kTemplate);
    const std::string templatePath = (dir / "list" / "PreData.txt").string();
    Fill("100", "300", "200", "3000", "part");
    // A template path given by the caller replaces the working-folder lookup and is reported as
    // given.
    RunConvertCommand(window, templatePath);
    EXPECT_EQ(window.templatePath, templatePath);
    EXPECT_EQ(window.messages, std::vector<std::string>{kConverted});
    EXPECT_EQ(SplitCrLf(ReadBytes(dir / "out" / "part.dxf")).at(3), "ENTITIES");

    window.messages.clear();
    // With no width limit, the path is not shortened. The message is the CannotWrite text, the
    // path and the reason, joined by "\n".
    window.pathWidth = std::numeric_limits<std::size_t>::max();
    // A folder named by 100 'x' characters that does not exist gives a long path that must stay
    // whole.
    window.folder = (dir / std::string(100, 'x')).string();
    RunConvertCommand(window, templatePath);
    EXPECT_EQ(window.messages, std::vector<std::string>{std::string(messages::kCannotWrite) + "\n" +
                                                        window.outputPath + "\n" +
                                                        std::string(reasons::kFolderNotFound)});
}

// Each message says what it is, and names the file it is about: a front end
// decides by the kind, never by the wording.
TEST_F(ConvertTest, EachMessageCarriesItsKindAndItsFile) {
    const std::string huge(400, '9');
    enum class File { None, Drawing, Template };
    struct Shown {
        MessageKind kind;
        File file;
    };
    struct Case {
        const char* what;
        bool templatePresent;
        const char* d1;
        const char* name;
        const char* folder;  // under dir
        std::vector<Shown> shown;
        // Only the last shown message's error kind is checked.
        FileErrorKind error;  // of the last message
    };
    const Case cases[] = {
        {"converted", true, "100", "part", "out", {{MessageKind::Converted, File::Drawing}}, FileErrorKind::None},
        {"no name", true, "100", "", "out", {{MessageKind::EnterFileName, File::None}}, FileErrorKind::None},
        {"no template", false, "100", "part", "out", {{MessageKind::NoTemplate, File::Template}},
         FileErrorKind::FolderNotFound},
        {"no name, no diameter", true, "0", "", "out",
         {{MessageKind::EnterFileName, File::None}, {MessageKind::EnterDiameter, File::None}}, FileErrorKind::None},
        {"out of range", true, huge.c_str(), "part", "out", {{MessageKind::OutOfRange, File::None}}, FileErrorKind::None},
        {"folder gone", true, "100", "part", "gone", {{MessageKind::CannotWrite, File::Drawing}},
         FileErrorKind::FolderNotFound},
        {"a control character", true, "100", "pa\nrt", "out", {{MessageKind::CannotWrite, File::Drawing}},
         FileErrorKind::ControlCharacter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir / "PreData.txt");
        if (c.templatePresent) PutTemplate();
        Fill(c.d1, "300", "200", "3000", c.name);
        window.folder = (dir / c.folder).string();
        window.shown.clear();
        RunConvertCommand(window);
        ASSERT_EQ(window.shown.size(), c.shown.size());
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_EQ(window.shown[i].kind, c.shown[i].kind) << i;
            // Drawing messages carry the output path, template messages carry the template path,
            // and every other message carries an empty path.
            const std::string path = c.shown[i].file == File::Drawing    ? window.outputPath
                                     : c.shown[i].file == File::Template ? window.templatePath
                                                                         : std::string();
            EXPECT_EQ(window.shown[i].path, path) << i;
        }
        EXPECT_EQ(window.shown.back().error.kind, c.error);
    }
    // A folder in the template's place cannot be opened as the template;
    // the error says why (a folder on POSIX, no access on Windows).
    std::filesystem::remove(dir / "PreData.txt");
    // The template is found, but it is a folder, so NoTemplate carries the IsFolder kind on both
    // systems.
    std::filesystem::create_directory(dir / "PreData.txt");
    window.folder = (dir / "out").string();
    window.shown.clear();
    RunConvertCommand(window);
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0].kind, MessageKind::NoTemplate);
    EXPECT_EQ(window.shown[0].error.kind, FileErrorKind::IsFolder);
}

// The Converted message carries the blank that the drawing shows, so that a
// front end never computes it a second time.
TEST_F(ConvertTest, ConvertedCarriesTheBlankOfTheDrawing) {
    PutTemplate();
    Fill("100", "300", "200", "3000", "part");
    RunConvertCommand(window);
    ASSERT_EQ(window.shown.size(), 1u);
    ASSERT_TRUE(window.shown[0].blank.has_value());
    const std::optional<BlankDrawing> blank = ComputeBlankDrawing({100, 300, 200, 3000});
    ASSERT_TRUE(blank.has_value());
    // For 100 / 300, pitch 200 and 3000, these are 118.5447061057284, 318.5447061057284 and 16,
    // compared exactly.
    EXPECT_EQ(window.shown[0].blank->PlumeDiameter1, blank->PlumeDiameter1);
    EXPECT_EQ(window.shown[0].blank->PlumeDiameter2, blank->PlumeDiameter2);
    EXPECT_EQ(window.shown[0].blank->PlumeQuantity, blank->PlumeQuantity);
    // No other message carries one.
    Fill("0", "300", "200", "3000", "part");
    window.shown.clear();
    RunConvertCommand(window);
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_FALSE(window.shown[0].blank.has_value());
}

// The template is read only when it is an ordinary file: a FIFO would hold
// the window (and every run of a list) for ever, a device would read without
// end. It is refused at once with the window's message.
TEST_F(ConvertTest, ATemplateThatIsNoOrdinaryFileIsRefusedAtOnce) {
    Fill("100", "300", "200", "3000", "part");
#ifdef _WIN32
    // Device names resolve to devices wherever they appear, even with an extension as in
    // "nul.txt", so none of them is an ordinary file.
    const std::string templates[] = {"NUL", "CON", "nul.txt", "\\\\.\\NUL", "COM1"};
#else
    const std::string fifo = (dir / "fifo.txt").string();
    // A FIFO with no writer would block a plain open, so the run must refuse it without opening it
    // to read.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string templates[] = {fifo, "/dev/null", "/dev/zero", "/dev/tty"};
#endif
    for (const std::string& path : templates) {
        SCOPED_TRACE(path);
        window.shown.clear();
        RunConvertCommand(window, path);
        ASSERT_EQ(window.shown.size(), 1u);
        EXPECT_EQ(window.shown[0].kind, MessageKind::NoTemplate);
        // The refused path is reported exactly as it was passed.
        EXPECT_EQ(window.shown[0].path, path);
        EXPECT_TRUE(OutputFiles().empty());
    }
#ifndef _WIN32
    // The FIFO, a device: no ordinary file (a terminal may be absent here).
    window.shown.clear();
    RunConvertCommand(window, fifo);
    // Only the FIFO's error kind is checked, because /dev/tty may be missing and then gives a
    // different kind.
    EXPECT_EQ(window.shown[0].error.kind, FileErrorKind::NotOrdinaryFile);
#endif
}

// No control character of a typed name reaches a file name, on any system:
// a NUL would cut the path at an existing file, a line break or an escape
// would go into the name. The part after the first "." never reaches it.
TEST_F(ConvertTest, ControlCharactersInTheNameWriteNothing) {
    PutTemplate();
    // This file catches a name that, cut at its NUL, would become "README" and overwrite it.
    WriteBytes(dir / "out" / "README", "the shop's own file");
    // C1 characters (U+0080 to U+009F) too: a CP932 list's byte 0x80 read
    // as U+0080 on Windows is no name.
    for (const std::string& name : {std::string("README\0", 7), std::string("a\nb"), std::string("\x1b[31mred"),
                                   std::string("tab\there"), std::string("del\x7f"), std::string("\r"),
                                   std::string("pad\xC2\x80"), std::string("\xC2\x85" "line"),
                                   std::string("csi\xC2\x9B" "31m")}) {
        SCOPED_TRACE(testing::PrintToString(name));
        // The name is set after Fill, because passing it through Fill's c_str would cut it at the
        // NUL.
        Fill("100", "300", "200", "3000", "");
        window.fileName = name;
        window.shown.clear();
        RunConvertCommand(window);
        ASSERT_EQ(window.shown.size(), 1u);
        EXPECT_EQ(window.shown[0].kind, MessageKind::CannotWrite);
        EXPECT_EQ(window.shown[0].error.kind, FileErrorKind::ControlCharacter);
        EXPECT_TRUE(window.messages.back().starts_with(messages::kCannotWrite));
        EXPECT_TRUE(window.messages.back().ends_with(reasons::kControlCharacter));
        // After each refusal, README is still the only file in the folder and still holds its own
        // bytes.
        EXPECT_EQ(OutputFiles(), std::vector<std::filesystem::path>{dir / "out" / "README"});
        EXPECT_EQ(ReadBytes(dir / "out" / "README"), "the shop's own file");
    }
    // The control characters come after the first ".", which is dropped with the extension, so
    // this converts to part.dxf.
    Fill("100", "300", "200", "3000", "part.\x01\n");
    RunConvertCommand(window);
    EXPECT_EQ(window.shown.back().kind, MessageKind::Converted);
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "part.dxf"));
    // U+00A0 and beyond are characters of names (C2 A0, C3 80...).
    for (const std::string& name : {std::string("no\xC2\xA0" "break"), std::string("\xC3\x80" "la")}) {
        SCOPED_TRACE(name);
        Fill("100", "300", "200", "3000", name.c_str());
        RunConvertCommand(window);
        EXPECT_EQ(window.shown.back().kind, MessageKind::Converted);
    }
}

TEST_F(ConvertTest, EmptyNameEmptiesTheOutputPathOfAnEarlierRun) {
    // A path left from an earlier run must not outlive a run that has no name.
    window.outputPath = "left from before";
    Fill("100", "300", "200", "3000", "");
    fn(window);
    EXPECT_EQ(window.outputPath, "");
    EXPECT_EQ(window.messages, std::vector<std::string>{kEnterFileName});
}

}  // namespace
}  // namespace velmoric
