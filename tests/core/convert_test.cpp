#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert.h"
#include "test_support.h"
#include "user_texts.h"

namespace velmoric {
namespace {

using fixtures::FakeWindow;
using fixtures::ReadBytes;
using fixtures::SplitCrLf;
using fixtures::TempDir;
using fixtures::WorkingFolder;
using fixtures::WriteBytes;

const std::string kTemplate = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";

// A working folder (where the template is looked for) with an output
// folder of its own inside it.
class ConvertTest : public ::testing::Test {
protected:
    ConvertTest() : work_(dir.path()) {
        std::filesystem::create_directory(dir / "out");
        window.folder = (dir / "out").string();
    }

    void PutTemplate() { WriteBytes(dir / "PreData.txt", kTemplate); }
    void Fill(const char* d1, const char* d2, const char* pitch, const char* length, const char* name) {
        window.smallDiameter = d1;
        window.largeDiameter = d2;
        window.pitch = pitch;
        window.bladeLength = length;
        window.fileName = name;
    }
    std::vector<std::filesystem::path> OutputFiles() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "out")) files.push_back(entry.path());
        return files;
    }

    TempDir dir;
    FakeWindow window;

private:
    WorkingFolder work_;
};

const std::string kEnterFileName(messages::kEnterFileName);
const std::string kNoTemplate(messages::kNoTemplate);
const std::string kEnterDiameter(messages::kEnterDiameter);
const std::string kEnterPitch(messages::kEnterPitch);
const std::string kEnterLength(messages::kEnterLength);
const std::string kConverted(messages::kConverted);
const std::string kOutOfRange(messages::kOutOfRange);

TEST_F(ConvertTest, MessagesInOrderAndAtMostOneFile) {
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
        std::filesystem::remove(dir / "PreData.txt");
        if (c.templatePresent) PutTemplate();
        Fill(c.d1, c.d2, c.pitch, c.length, c.name);
        window.messages.clear();
        RunConvertCommand(window);
        EXPECT_EQ(window.messages, c.messages);
        EXPECT_TRUE(OutputFiles().empty());
    }
    // A dimension text too long for a double is refused the same way.
    PutTemplate();
    Fill(huge.c_str(), "300", "200", "3000", "part");
    window.messages.clear();
    RunConvertCommand(window);
    EXPECT_EQ(window.messages, std::vector<std::string>{kOutOfRange});
    EXPECT_TRUE(OutputFiles().empty());
}

TEST_F(ConvertTest, DimensionTextsThatReadAsZeroFailTheirTest) {
    PutTemplate();
    for (const char* text : {"0", "0.0", "-0", ".0", "abc", "mm12", "", "０"}) {
        SCOPED_TRACE(text);
        Fill(text, "300", "200", "3000", "part");
        window.messages.clear();
        RunConvertCommand(window);
        EXPECT_EQ(window.messages, std::vector<std::string>{kEnterDiameter});
    }
    EXPECT_TRUE(OutputFiles().empty());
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
    Fill("100", "300", "200", "3000", "part.DXF");
    RunConvertCommand(window);
    EXPECT_EQ(window.messages, std::vector<std::string>{kConverted});
    const auto drawing = dir / "out" / "part.dxf";
    EXPECT_EQ(window.outputPath, drawing.string());
    EXPECT_EQ(window.templatePath, "./PreData.txt");
    const std::string bytes = ReadBytes(drawing);
    EXPECT_TRUE(bytes.starts_with(kTemplate + "  0\r\nPOINT\r\n"));
    EXPECT_EQ(SplitCrLf(bytes).size(), 4u + 182u);
    EXPECT_NE(bytes.find("Pitch= 200 \r\n"), std::string::npos);

    // The same inputs again replace the drawing without a question.
    RunConvertCommand(window);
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
    EXPECT_NE(bytes.find("Plume Quantity=-14 \r\n"), std::string::npos);
}

TEST_F(ConvertTest, JapaneseFolderAndFileNames) {
    PutTemplate();
    const auto folder = dir / "out" / std::filesystem::path(u8"図面");
    std::filesystem::create_directory(folder);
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
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / "part.dxf"));
}

TEST_F(ConvertTest, TemplateThatIsAFolderIsNotThere) {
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
    EXPECT_EQ(ReadBytes(dir / "out" / "part.dxf"), "earlier drawing");
}

TEST_F(ConvertTest, OutputFolderThatIsGoneIsReportedWithPathAndReason) {
    PutTemplate();
    window.folder = (dir / "removed").string();
    Fill("100", "300", "200", "3000", "part");
    RunConvertCommand(window);
    ASSERT_EQ(window.messages.size(), 1u);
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
    RunConvertCommand(window, templatePath);
    EXPECT_EQ(window.templatePath, templatePath);
    EXPECT_EQ(window.messages, std::vector<std::string>{kConverted});
    EXPECT_EQ(SplitCrLf(ReadBytes(dir / "out" / "part.dxf")).at(3), "ENTITIES");

    window.messages.clear();
    window.pathWidth = std::numeric_limits<std::size_t>::max();
    window.folder = (dir / std::string(100, 'x')).string();
    RunConvertCommand(window, templatePath);
    EXPECT_EQ(window.messages, std::vector<std::string>{std::string(messages::kCannotWrite) + "\n" +
                                                        window.outputPath + "\n" +
                                                        std::string(reasons::kFolderNotFound)});
}

TEST_F(ConvertTest, EmptyNameEmptiesTheOutputPathOfAnEarlierRun) {
    window.outputPath = "left from before";
    Fill("100", "300", "200", "3000", "");
    fn(window);
    EXPECT_EQ(window.outputPath, "");
    EXPECT_EQ(window.messages, std::vector<std::string>{kEnterFileName});
}

}  // namespace
}  // namespace velmoric
