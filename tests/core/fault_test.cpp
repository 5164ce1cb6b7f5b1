// Faults and bad input through the whole Convert command: each must end in
// its message, with no truncated drawing, an earlier drawing kept where the
// command stops before writing, and no file left open.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include "blank.h"
#include "convert.h"
#include "dxf_writer.h"
#include "test_support.h"

namespace velmoric {
namespace {

namespace fs = std::filesystem;
using fixtures::FakeWindow;
using fixtures::ReadBytes;
using fixtures::StringSink;
using fixtures::TempDir;
using fixtures::WorkingFolder;
using fixtures::WriteBytes;

const std::string kCannotWrite(messages::kCannotWrite);

class FaultTest : public ::testing::Test {
protected:
    FaultTest() : work_(dir.path()) {
        fs::create_directory(dir / "out");
        window.folder = (dir / "out").string();
        window.text1 = "100";
        window.text4 = "300";
        window.text2 = "200";
        window.text5 = "3000";
        window.text3 = "part";
        WriteBytes(dir / "PreData.txt", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n");
    }

    std::vector<std::string> Convert() {
        window.messages.clear();
        RunConvertCommand(window);
        return window.messages;
    }

    static std::string Entities(const PlumeInputs& in) {
        StringSink sink;
        WriteEntities(sink, in, ComputeBlankDrawing(in).value());
        return sink.text;
    }

    TempDir dir;
    FakeWindow window;

private:
    WorkingFolder work_;
};

// Output that cannot be written: the message names the path and the reason,
// and whatever stood at the path before is left as it was.
TEST_F(FaultTest, OutputThatCannotBeWritten) {
    struct Case {
        const char* what;
        const char* name;
        void (*prepare)(const fs::path& out);
        bool (*unchanged)(const fs::path& out);
    };
    const Case cases[] = {
        {"output folder removed after it was chosen", "part", [](const fs::path& out) { fs::remove(out); },
         [](const fs::path& out) { return !fs::exists(out); }},
        {"target name that is a folder", "part",
         [](const fs::path& out) { fs::create_directories(out / "part.dxf" / "inside"); },
         [](const fs::path& out) { return fs::is_directory(out / "part.dxf" / "inside"); }},
#ifndef _WIN32
        {"disk full", "full",
         [](const fs::path& out) { fs::create_symlink("/dev/full", out / "full.dxf"); },
         [](const fs::path& out) { return fs::is_symlink(out / "full.dxf"); }},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "out");
        fs::create_directory(dir / "out");
        c.prepare(dir / "out");
        window.text3 = c.name;
        const std::vector<std::string> messages = Convert();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].starts_with(kCannotWrite + "\n" + window.outputPath + "\n")) << messages[0];
        EXPECT_TRUE(c.unchanged(dir / "out"));
    }
}

// Makes a file read-only in a way that holds for root too: on Linux the
// immutable attribute where the file system has it; elsewhere, or when not
// root, the file's mode (the read-only attribute on Windows).
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const fs::path& path) : path_(path) {
        made_ = RunningAsRoot() ? SetImmutable(true) : SetWritable(false);
        // Where the attribute is not enforced (root under Wine, say), the
        // fixture would prove nothing.
        if (made_ && std::ofstream(path_, std::ios::app).is_open()) made_ = false;
    }
    ~ReadOnlyFile() {
        if (RunningAsRoot()) SetImmutable(false);
        else SetWritable(true);
    }
    bool made() const { return made_; }

private:
    static bool RunningAsRoot() {
#ifdef __linux__
        return geteuid() == 0;
#else
        return false;
#endif
    }
    bool SetWritable(bool writable) {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_write,
                        writable ? fs::perm_options::add : fs::perm_options::remove, ec);
        return !ec;
    }
    bool SetImmutable([[maybe_unused]] bool on) {
#ifdef __linux__
        const int fd = open(path_.c_str(), O_RDONLY);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        close(fd);
        return done;
#else
        return false;
#endif
    }

    fs::path path_;
    bool made_ = false;
};

TEST_F(FaultTest, ReadOnlyExistingDrawingIsKept) {
    const fs::path drawing = dir / "out" / "part.dxf";
    WriteBytes(drawing, "the drawing of yesterday");
    ReadOnlyFile readOnly(drawing);
    if (!readOnly.made()) GTEST_SKIP() << "no way to make a file read-only here";
    const std::vector<std::string> messages = Convert();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with(kCannotWrite + "\n")) << messages[0];
    EXPECT_EQ(ReadBytes(drawing), "the drawing of yesterday");
}

#ifdef __linux__
int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

TEST_F(FaultTest, NoFileStaysOpenAfterAThousandConversions) {
    fs::create_directory(dir / "out" / "taken.dxf");
    const int before = OpenDescriptors();
    for (int i = 0; i < 1000; ++i) {
        switch (i % 5) {
            case 0: window.text3 = "part"; window.text2 = "200"; break;   // written
            case 1: window.text3 = "taken"; break;                         // target is a folder
            case 2: window.text3 = "part"; window.text2 = "0"; break;      // refused dimension
            case 3: window.text3 = ""; window.text2 = "200"; break;        // no file name
            case 4: window.text5 = i % 2 ? "6553300" : "3000"; break;      // count out of range, or written
        }
        Convert();
    }
    EXPECT_EQ(OpenDescriptors(), before);
}
#endif

// Whatever the template holds, the drawing is its copied part followed by
// exactly the entities.
TEST_F(FaultTest, UnusualTemplates) {
    struct Case {
        const char* what;
        std::string templateBytes;
        std::string copied;
    };
    const Case cases[] = {
        {"no ENTITIES line", "  0\r\nSECTION\r\n", "  0\r\nSECTION\r\n"},
        {"CR only", "  0\rSECTION\r  2\rENTITIES\rjunk\r", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"},
        // A LF alone ends a line: an LF template gives its CR LF drawing.
        {"LF only", "  0\nSECTION\n  2\nENTITIES\n", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"},
        {"LF only, with a tail after ENTITIES", "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n",
         "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"},
        {"no final terminator", "  0\r\nSECTION\r\n  2\r\nENTITIES", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"},
        {"binary and NUL bytes", std::string("\x00\x01\xff\xfe\x81\x40\x00\r\nENTITIES\r\n\x00", 20),
         std::string("\x00\x01\xff\xfe\x81\x40\x00\r\nENTITIES\r\n", 19)},
        {"empty", "", ""},
    };
    const std::string entities = Entities({100, 300, 200, 3000});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(dir / "PreData.txt", c.templateBytes);
        EXPECT_EQ(Convert(), std::vector<std::string>{std::string(messages::kConverted)});
        EXPECT_EQ(ReadBytes(dir / "out" / "part.dxf"), c.copied + entities);
    }
}

TEST_F(FaultTest, TemplateOfOneHundredMebibyteLine) {
    const std::string line(100u * 1024 * 1024, 'A');
    WriteBytes(dir / "PreData.txt", line);
    EXPECT_EQ(Convert(), std::vector<std::string>{std::string(messages::kConverted)});
    const fs::path drawing = dir / "out" / "part.dxf";
    const std::string entities = Entities({100, 300, 200, 3000});
    EXPECT_EQ(fs::file_size(drawing), line.size() + 2 + entities.size());
    const std::string bytes = ReadBytes(drawing);
    EXPECT_EQ(bytes.compare(line.size(), std::string::npos, "\r\n" + entities), 0);
}

// Dimensions at and just past what the drawing can hold.
TEST_F(FaultTest, DimensionsAtTheLimits) {
    const std::string converted(messages::kConverted);
    const std::string outOfRange(messages::kOutOfRange);
    struct Case {
        std::string d1, d2, pitch, length;
        std::string message;
    };
    const std::string digits400(400, '7');
    const Case cases[] = {
        {"100", "300", "200", "6553280", converted},      // 32767 blanks
        {"100", "300", "200", "6553300", outOfRange},     // 32768
        {"100", "300", "200", "-6553900", converted},     // -32768
        {"100", "300", "200", "-6554000", outOfRange},    // -32769
        {digits400, "300", "200", "3000", outOfRange},    // beyond a double
        {"100", "300", "0." + std::string(330, '0') + "1", "3000", outOfRange},  // below a double
        {"1" + std::string(154, '0'), "300", "200", "3000", outOfRange},  // (pi d)^2 overflows
        {"100", "300", "0.000000000000000000000000000001", "1" + std::string(300, '0'), outOfRange},  // quotient
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d1.substr(0, 12) + " " + c.pitch.substr(0, 12) + " " + c.length.substr(0, 12));
        fs::remove(dir / "out" / "part.dxf");
        window.text1 = c.d1;
        window.text4 = c.d2;
        window.text2 = c.pitch;
        window.text5 = c.length;
        EXPECT_EQ(Convert(), std::vector<std::string>{c.message});
        EXPECT_EQ(fs::exists(dir / "out" / "part.dxf"), c.message == converted);
    }
}

}  // namespace
}  // namespace velmoric
