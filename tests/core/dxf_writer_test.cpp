/*
 * Checks the template copier, the entity writer and WriteDrawingFile. Copier tests feed templates
 * cut into blocks at every split point, byte by byte and at random sizes, and compare the result
 * with fixed expectations or with fixtures::ReferenceCopy. Entity tests split the written entities
 * at CR LF and check values at fixed line indices. WriteDrawingFile tests write through real files
 * in a temporary folder, then check the golden drawing, the replacement of an old file, and that a
 * failed write leaves no partial drawing and no temporary file.
 */
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "core/blank.h"
#include "core/dxf_writer.h"
#include "tests/reference/reference_copy.h"
#include "tests/core/test_support.h"
#include "core/template_copy.h"
#include "core/user_texts.h"

namespace velmoric {
namespace {

using fixtures::DataFile;
using fixtures::ReadBytes;
using fixtures::SplitCrLf;
using fixtures::StringSink;
using fixtures::TempDir;
using fixtures::WriteBytes;

// Runs the copier the way the writer does: blocks until it says stop, and
// Finish when the template ran out first.
std::string Copy(const std::vector<std::string_view>& blocks) {
    // Collects everything the copier emits, so the return value is exactly the bytes a drawing
    // would begin with.
    StringSink sink;
    TemplateCopier copier(sink);
    bool copying = true;
    for (std::string_view block : blocks) {
        // The assignment records whether the copier asked to stop; once Feed returns false no
        // further block is fed, even when more template follows.
        if (!(copying = copier.Feed(block))) break;
    }
    // Finish runs only when the template ran out while still copying, so it can end an
    // unterminated last line: "A\r\nB" yields "A\r\nB\r\n".
    if (copying) copier.Finish();
    return sink.text;
}

TEST(TemplateCopier, LineRulesWhateverTheBlockBoundaries) {
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    };
    // From these cases: only a line that is exactly "ENTITIES" stops the copy, and that line is
    // kept. Every CR, LF or CR LF becomes CR LF. An unterminated last line still gets CR LF.
    const Case cases[] = {
        {"stops after the ENTITIES line", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLINE\r\n",
         "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"},
        {"the first of two ENTITIES lines", "A\r\nENTITIES\r\nB\r\nENTITIES\r\nC\r\n", "A\r\nENTITIES\r\n"},
        {"other case", "entities\r\nX\r\n", "entities\r\nX\r\n"},
        {"blank after", "ENTITIES \r\nX\r\n", "ENTITIES \r\nX\r\n"},
        {"blank before", " ENTITIES\r\nX\r\n", " ENTITIES\r\nX\r\n"},
        {"contains the word", "THE ENTITIES\r\nENTITIESX\r\n", "THE ENTITIES\r\nENTITIESX\r\n"},
        {"no ENTITIES at all", "A\r\nB\r\n", "A\r\nB\r\n"},
        {"empty template", "", ""},
        {"no terminator after the last line", "A\r\nB", "A\r\nB\r\n"},
        {"ENTITIES as the unterminated last line", "A\r\nENTITIES", "A\r\nENTITIES\r\n"},
        {"CR alone ends lines", "A\rENTITIES\rB\r", "A\r\nENTITIES\r\n"},
        {"CR alone, no ENTITIES", "A\rB\r", "A\r\nB\r\n"},
        {"LF alone ends lines", "A\nENTITIES\nB\n", "A\r\nENTITIES\r\n"},
        {"LF alone, no ENTITIES", "A\nB\n", "A\r\nB\r\n"},
        {"LF template with a tail after ENTITIES", "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n",
         "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"},
        {"all three line ends mixed", "A\r\nB\rC\nENTITIES\nD", "A\r\nB\r\nC\r\nENTITIES\r\n"},
        {"empty lines", "\r\n\r\nX\r\n", "\r\n\r\nX\r\n"},
        {"empty lines ended by LF", "\n\nENTITIES\n", "\r\n\r\nENTITIES\r\n"},
        {"CR CR LF is two lines", "A\r\r\nB", "A\r\n\r\nB\r\n"},
        {"LF CR is two lines", "A\n\rB", "A\r\n\r\nB\r\n"},
        {"CR LF LF is two lines", "A\r\n\nB", "A\r\n\r\nB\r\n"},
        {"final LF alone", "A\n", "A\r\n"},
        {"empty first line then ENTITIES", "\rENTITIES\r\nX", "\r\nENTITIES\r\n"},
        {"NUL and high bytes pass through", std::string("A\0B\x81\x40\r\n", 7), std::string("A\0B\x81\x40\r\n", 7)},
        {"final CR alone", "A\r", "A\r\n"},
        {"ENTITIES after long lines", "L1\r\n0123456789012345678901234567890123\r\nENTITIES\r\nX\r\n",
         "L1\r\n0123456789012345678901234567890123\r\nENTITIES\r\n"},
        {"lone CR after long lines", "L1\r\n0123456789012345678901234567890123\rB\r\n",
         "L1\r\n0123456789012345678901234567890123\r\nB\r\n"},
        {"lone LF after long lines", "L1\r\n0123456789012345678901234567890123\nB\r\n",
         "L1\r\n0123456789012345678901234567890123\r\nB\r\n"},
        {"ENTITIES ended by LF after long lines", "L1\r\n0123456789012345678901234567890123\r\nENTITIES\nX\r\n",
         "L1\r\n0123456789012345678901234567890123\r\nENTITIES\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string_view in = c.in;
        EXPECT_EQ(Copy({in}), c.out);
        // Split runs from 0 to in.size() inclusive, so an empty block comes first or last. A split
        // inside a CR LF, such as "A\r" then "\nB", must still count as one line end.
        for (std::size_t split = 0; split <= in.size(); ++split) {
            SCOPED_TRACE(testing::Message() << "split at " << split);
            EXPECT_EQ(Copy({in.substr(0, split), in.substr(split)}), c.out);
        }
        std::vector<std::string_view> bytes;
        // One-byte blocks put every CR LF pair and every ENTITIES line across block boundaries.
        for (std::size_t i = 0; i < in.size(); ++i) bytes.push_back(in.substr(i, 1));
        EXPECT_EQ(Copy(bytes), c.out) << "byte by byte";
    }
}

// Long templates go through the copier's fast path, which looks at many bytes
// at once; lone CRs and ENTITIES lines are put at every offset, in blocks cut
// at random places, and the result must match the plain rule.
TEST(TemplateCopier, MatchesThePlainRuleOnLongTemplates) {
    // Near misses ("ENTITIESX", " ENTITIES", lone "E" or "S") and bare line ends, mixed so that
    // lines form across pieces.
    const std::string_view pieces[] = {"  0\r\n", "SECTION\r\n", "ENTITIES", "\r\n", "\r", "\n",
                                       "E", "S", "ENTITIESX\r\n", "x", " ENTITIES\r\n", "$ACADVER\r\n"};
    // A fixed seed makes a failing round reproducible from the round number printed below.
    std::mt19937 random(12345);
    for (int round = 0; round < 3000; ++round) {
        std::string in;
        // The loop appends whole pieces, so a template can run one piece past length.
        const std::size_t length = random() % 400;
        while (in.size() < length) {
            // Mostly ordinary CR LF lines, now and then something to notice.
            const std::size_t pick = random() % 40;
            in += pick < std::size(pieces) ? pieces[pick] : std::string_view("ab\r\n");
        }
        std::vector<std::string_view> blocks;
        for (std::size_t at = 0; at < in.size();) {
            // Sizes from 1 to 200 bytes; substr clamps the last block to what is left.
            const std::size_t size = 1 + random() % 200;
            blocks.push_back(std::string_view(in).substr(at, size));
            at += size;
        }
        const std::string expected = fixtures::ReferenceCopy(in);
        const std::string copied = Copy(blocks);
        // Stops at the first mismatch so one fault does not report thousands of rounds.
        if (copied != expected) {
            ADD_FAILURE() << "round " << round << ", template of " << in.size() << " bytes";
            return;
        }
    }
}

// The inputs behind the golden drawing and the dxflib read-back test.
const PlumeInputs kWorkedExample{100, 300, 200, 3000};

// Writes the entity section alone for the inputs, checks it ends with the group 0 EOF pair, and
// returns its lines without terminators.
std::vector<std::string> EntityLines(const PlumeInputs& in) {
    StringSink sink;
    WriteEntities(sink, in, ComputeBlankDrawing(in).value());
    // ComputeBlankDrawing(in).value() expects the inputs to give a drawing, so callers pass only
    // inputs that do.
    EXPECT_TRUE(sink.text.ends_with("  0\r\nEOF\r\n"));
    return SplitCrLf(sink.text);
}

TEST(WriteEntities, WorkedExampleCarriesTheShopsFigures) {
    const std::vector<std::string> lines = EntityLines(kWorkedExample);
    ASSERT_EQ(lines.size(), 182u);
    // Entity starts: POINT 0, LINE 10 and 26, CIRCLE 42 and 54, TEXT 66 + 14k.
    EXPECT_EQ(lines[1], "POINT");
    EXPECT_EQ(lines[11], "LINE");
    // Numbers carry a leading blank when not negative, a minus sign when negative, and one
    // trailing blank.
    EXPECT_EQ(lines[15], "-300 ");  // entity 2 start x
    EXPECT_EQ(lines[21], " 300 ");  // entity 2 end x
    EXPECT_EQ(lines[33], " 300 ");  // entity 3 start y
    EXPECT_EQ(lines[39], "-300 ");  // entity 3 end y
    // Circle radius values sit 11 lines into each circle: 42 + 11 = 53 and 54 + 11 = 65.
    EXPECT_EQ(lines[53], " 59.2723530528642 ");
    EXPECT_EQ(lines[65], " 159.272353052864 ");
    const char* rows[][3] = {
        {" 205 ", " 3 ", "Velmoric\x81\x40Ver.\x81\x40" "1.10 by Tamsvik"},
        {" 201 ", " 2.5 ", "Diameter1= 100 "},
        {" 198 ", " 2.5 ", "Diameter2= 300 "},
        {" 195 ", " 2.5 ", "Pitch= 200 "},
        {" 192 ", " 2.5 ", "Plume Length= 3000 "},
        {" 189 ", " 2.5 ", "Plume Diameter1= 118.544706105728 "},
        {" 186 ", " 2.5 ", "Plume Diameter2= 318.544706105728 "},
        {" 183 ", " 2.5 ", "Plume Quantity= 16 "},
    };
    // Text i starts at 66 + 14i. The offsets are: +1 entity name, +3 layer, +5 x, +7 y, +11
    // height, +12 the group code of the string and +13 the string. For i = 3, "Pitch= 200 " is at
    // 66 + 42 + 13 = 121.
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(testing::Message() << "TEXT " << i + 6);
        const std::size_t at = 66 + 14 * i;
        EXPECT_EQ(lines[at + 1], "TEXT");
        EXPECT_EQ(lines[at + 3], "TEXT");
        EXPECT_EQ(lines[at + 5], " 0 ");
        EXPECT_EQ(lines[at + 7], rows[i][0]);
        EXPECT_EQ(lines[at + 11], rows[i][1]);
        EXPECT_EQ(lines[at + 12], "  1");
        EXPECT_EQ(lines[at + 13], rows[i][2]);
    }
    EXPECT_EQ(lines[178], "  0");
    EXPECT_EQ(lines[179], "ENDSEC");
}

TEST(WriteEntities, SignsOfNegativeInputs) {
    // The pitch text is row 3 and the quantity text row 7. A negative value is printed with its
    // minus sign in place of the blank after "=".
    const std::vector<std::string> negativePitch = EntityLines({100, 300, -200, 3000});
    EXPECT_EQ(negativePitch[66 + 14 * 3 + 13], "Pitch=-200 ");
    EXPECT_EQ(negativePitch[66 + 14 * 7 + 13], "Plume Quantity=-14 ");

    const std::vector<std::string> negativeReach = EntityLines({100, -300, 200, -3000});
    // Indices 15, 21, 33 and 39 are the same line fields as in the worked example, now with the
    // sign of the second input reversed.
    EXPECT_EQ(negativeReach[15], " 300 ");   // start x is -CrossReach
    EXPECT_EQ(negativeReach[21], "-300 ");
    EXPECT_EQ(negativeReach[33], "-300 ");
    EXPECT_EQ(negativeReach[39], " 300 ");
    EXPECT_EQ(negativeReach[66 + 7], "-155 ");
}

class WriteDrawingFileTest : public ::testing::Test {
protected:
    // Puts the template bytes at PreData.txt in the test folder, overwriting the bytes of an
    // earlier call. Opens the template and writes the drawing with the given inputs.
    DrawingResult Write(std::string_view templateBytes, const std::filesystem::path& output,
                        const PlumeInputs& in = kWorkedExample) {
        const auto templatePath = dir / "PreData.txt";
        WriteBytes(templatePath, templateBytes);
        InputFile templateFile;
        EXPECT_TRUE(templateFile.Open(templatePath.string()));
        const DrawingResult result =
            WriteDrawingFile(templateFile, output.string(), in, ComputeBlankDrawing(in).value());
        // WriteDrawingFile must close the template whether it succeeds or fails.
        EXPECT_FALSE(templateFile.IsOpen());
        return result;
    }

    TempDir dir;
};

// The golden template ends its lines in CR LF; the same template with its
// lines ended by LF or by CR alone gives the very same drawing.
TEST_F(WriteDrawingFileTest, WorkedExampleMatchesTheGoldenDrawing) {
    const std::string crLf = DataFile("template_r12.txt");
    // Rebuilds the golden template with another line end after every line, including the last.
    const auto withLineEnd = [&crLf](std::string_view end) {
        std::string text;
        for (const std::string& line : SplitCrLf(crLf)) text += line + std::string(end);
        return text;
    };
    const std::pair<const char*, std::string> forms[] = {
        {"CR LF", crLf}, {"LF", withLineEnd("\n")}, {"CR", withLineEnd("\r")}};
    for (const auto& [what, templateBytes] : forms) {
        SCOPED_TRACE(what);
        // Every form writes to the same path, so the second and third rounds also replace the
        // previous drawing.
        const auto output = dir / "part.dxf";
        const DrawingResult result = Write(templateBytes, output);
        // The reason text is printed only when the status differs, to explain the failure.
        EXPECT_EQ(result.status, DrawingResult::Status::Written) << ReasonText(result.error);
        EXPECT_EQ(ReadBytes(output), DataFile("worked_example.dxf"));
    }
}

TEST_F(WriteDrawingFileTest, ReplacesAnExistingDrawing) {
    const auto output = dir / "part.dxf";
    // The old file is larger than the new drawing, so a drawing with 186 lines that ends in EOF
    // shows that no tail of the old bytes remains.
    WriteBytes(output, std::string(100000, 'x'));
    ASSERT_EQ(Write("  0\r\nSECTION\r\n  2\r\nENTITIES\r\n", output).status, DrawingResult::Status::Written);
    const std::string drawing = ReadBytes(output);
    EXPECT_TRUE(drawing.starts_with("  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nPOINT\r\n"));
    // The four template lines, through ENTITIES, plus the 182 entity lines.
    EXPECT_EQ(SplitCrLf(drawing).size(), 4u + 182u);
    EXPECT_TRUE(drawing.ends_with("EOF\r\n"));
}

TEST_F(WriteDrawingFileTest, TemplateLongerThanAReadBlock) {
    // A single line of 200 000 bytes, then lines ended by CR alone.
    const std::string longLine(200000, 'L');
    const auto output = dir / "part.dxf";
    // The line is longer than the copier reads at once, and "rest" after the lone-CR ENTITIES line
    // is dropped. That leaves 3 template lines plus 182 entity lines.
    ASSERT_EQ(Write(longLine + "\rA\rENTITIES\rrest", output).status, DrawingResult::Status::Written);
    const std::string drawing = ReadBytes(output);
    EXPECT_TRUE(drawing.starts_with(longLine + "\r\nA\r\nENTITIES\r\n  0\r\nPOINT\r\n"));
    EXPECT_EQ(SplitCrLf(drawing).size(), 3u + 182u);
}

TEST_F(WriteDrawingFileTest, OutputThatCannotBeCreatedLeavesNothingBehind) {
    // A folder named like a drawing gives kIsFolder. A path under the folder "gone", which does
    // not exist, gives kFolderNotFound.
    std::filesystem::create_directory(dir / "folder.dxf");
    const std::pair<std::filesystem::path, std::string_view> outputs[] = {
        {dir / "gone" / "part.dxf", reasons::kFolderNotFound}, {dir / "folder.dxf", reasons::kIsFolder}};
    for (const auto& [output, reason] : outputs) {
        SCOPED_TRACE(output.string());
        const DrawingResult result = Write("  0\r\nENTITIES\r\n", output);
        EXPECT_EQ(result.status, DrawingResult::Status::OutputFailed);
        EXPECT_EQ(ReasonText(result.error), reason);
    }
    // Neither failure creates the missing folder or removes the folder in the way.
    EXPECT_FALSE(std::filesystem::exists(dir / "gone"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.dxf"));
    EXPECT_EQ(fixtures::TemporaryFilesIn(dir.path()), std::vector<std::string>{});
}

#ifndef _WIN32
// The device that is always full is no drawing: it is refused before a byte
// is written, and the link to it stays.
TEST_F(WriteDrawingFileTest, DeviceAtThePathIsRefusedAndKept) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const auto output = dir / "full.dxf";
    // The output path is a symlink to a device, not an ordinary file, so the expected reason is
    // NotOrdinaryFile. The link must survive.
    std::filesystem::create_symlink("/dev/full", output);
    const DrawingResult result = Write("  0\r\nENTITIES\r\n", output);
    EXPECT_EQ(result.status, DrawingResult::Status::OutputFailed);
    EXPECT_EQ(result.error.kind, FileErrorKind::NotOrdinaryFile);
    EXPECT_EQ(ReasonText(result.error), reasons::kNotOrdinaryFile);
    EXPECT_TRUE(std::filesystem::is_symlink(output));
}

// A drawing that stops growing part way (as on a full disk) never takes the
// place of the one before it, and leaves nothing behind.
TEST_F(WriteDrawingFileTest, PartlyWrittenDrawingLeavesTheOldOne) {
    const auto output = dir / "part.dxf";
    WriteBytes(output, "the drawing of yesterday");
    const std::string bigTemplate(300000, 'x');
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // With SIGXFSZ ignored, a write past the size limit fails with EFBIG instead of ending the
    // process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    const auto templatePath = dir / "PreData.txt";
    // The 300000-byte template must be written before the 100000-byte limit is set, or this write
    // itself would fail.
    WriteBytes(templatePath, bigTemplate);  // written before the limit
    rlimit limited = previous;
    // Only the soft limit is lowered, so restoring the previous limits afterwards is allowed.
    limited.rlim_cur = 100000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

    InputFile templateFile;
    ASSERT_TRUE(templateFile.Open(templatePath.string()));
    const DrawingResult result = WriteDrawingFile(templateFile, output.string(), kWorkedExample,
                                                  ComputeBlankDrawing(kWorkedExample).value());

    // The limit and the handler are restored before any check, so the reads below are not limited.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(result.status, DrawingResult::Status::OutputFailed);
    EXPECT_EQ(result.error.kind, FileErrorKind::Other);
    // The error keeps the raw errno and reports the system's message for it.
    EXPECT_EQ(result.error.code, static_cast<unsigned long>(EFBIG));
    EXPECT_EQ(ReasonText(result.error), std::generic_category().message(EFBIG));
    EXPECT_FALSE(templateFile.IsOpen());
    // The old drawing is still there byte for byte, so the partial output never replaced it.
    EXPECT_EQ(ReadBytes(output), "the drawing of yesterday");
    EXPECT_EQ(fixtures::TemporaryFilesIn(dir.path()), std::vector<std::string>{});
}
#endif

}  // namespace
}  // namespace velmoric
