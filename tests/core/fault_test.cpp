// Faults and bad input through the whole Convert command: each must end in
// its message, with no truncated drawing, an earlier drawing kept whatever
// failed, no temporary file left behind and no file left open.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

#include "core/blank.h"
#include "core/convert.h"
#include "core/dxf_writer.h"
#include "tests/core/test_support.h"
#include "core/user_texts.h"

namespace velmoric {
namespace {

namespace fs = std::filesystem;
using fixtures::FakeWindow;
using fixtures::ReadBytes;
using fixtures::StringSink;
using fixtures::TempDir;
using fixtures::WorkingFolder;
using fixtures::WriteBytes;

class FaultTest : public ::testing::Test {
protected:
    FaultTest() : work_(dir.path()) {
        fs::create_directory(dir / "out");
        window.folder = (dir / "out").string();
        window.smallDiameter = "100";
        window.largeDiameter = "300";
        window.pitch = "200";
        window.bladeLength = "3000";
        window.fileName = "part";
        WriteBytes(dir / "PreData.txt", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n");
    }

public:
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
// whatever stood at the path before is left as it was, and no temporary file
// is left behind.
TEST_F(FaultTest, OutputThatCannotBeWritten) {
    struct Case {
        const char* what;
        std::string name;
        void (*prepare)(const fs::path& out);
        bool (*unchanged)(const fs::path& out);
        std::string_view reason;
    };
    const Case cases[] = {
        {"output folder removed after it was chosen", "part", [](const fs::path& out) { fs::remove(out); },
         [](const fs::path& out) { return !fs::exists(out); }, reasons::kFolderNotFound},
        {"target name that is a folder", "part",
         [](const fs::path& out) { fs::create_directories(out / "part.dxf" / "inside"); },
         [](const fs::path& out) { return fs::is_directory(out / "part.dxf" / "inside"); }, reasons::kIsFolder},
        {"name longer than a file system takes", std::string(300, 'x'), [](const fs::path&) {},
         [](const fs::path& out) { return fs::is_empty(out); }, reasons::kNameTooLong},
#ifndef _WIN32
        // A link to the device that is always full: refused as a device
        // before anything is written.
        {"disk full", "full",
         [](const fs::path& out) { fs::create_symlink("/dev/full", out / "full.dxf"); },
         [](const fs::path& out) { return fs::is_symlink(out / "full.dxf"); }, reasons::kNotOrdinaryFile},
        {"FIFO at the path", "pipe", [](const fs::path& out) { mkfifo((out / "pipe.dxf").c_str(), 0666); },
         [](const fs::path& out) { return fs::is_fifo(out / "pipe.dxf"); }, reasons::kNotOrdinaryFile},
        {"socket at the path", "socket",
         [](const fs::path& out) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const std::string path = (out / "socket.dxf").string();
             path.copy(address.sun_path, sizeof address.sun_path - 1);
             const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
             bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
             close(listener);
         },
         [](const fs::path& out) { return fs::is_socket(out / "socket.dxf"); }, reasons::kNotOrdinaryFile},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "out");
        fs::create_directory(dir / "out");
        c.prepare(dir / "out");
        window.fileName = c.name;
#ifndef _WIN32
        alarm(60);  // a FIFO opened for writing would wait for a reader
#endif
        const std::vector<std::string> messages = Convert();
#ifndef _WIN32
        alarm(0);
#endif
        ASSERT_EQ(messages.size(), 1u);
        fixtures::ExpectCannotWrite(messages[0], window.outputPath, c.reason);
        EXPECT_TRUE(c.unchanged(dir / "out"));
        EXPECT_EQ(fixtures::TemporaryFilesIn(dir / "out"), std::vector<std::string>{});
    }
}

// The drawing of yesterday, which a failed conversion must leave alone.
constexpr std::string_view kOldDrawing = "the drawing of yesterday";

// Converts to part.dxf in folder, over an earlier drawing, and checks that
// the conversion was refused with the reason, that the earlier drawing is
// there byte for byte and that no temporary file is left.
void ExpectOldDrawingKept(FaultTest& test, const fs::path& folder, std::string_view reason) {
    test.window.folder = folder.string();
    test.window.fileName = "part";
    const std::vector<std::string> messages = test.Convert();
    ASSERT_EQ(messages.size(), 1u);
    fixtures::ExpectCannotWrite(messages[0], test.window.outputPath, reason);
    EXPECT_EQ(ReadBytes(folder / "part.dxf"), kOldDrawing);
    EXPECT_EQ(fixtures::TemporaryFilesIn(folder), std::vector<std::string>{});
}

TEST_F(FaultTest, FullDiskKeepsTheOldDrawing) {
    fixtures::FullDisk disk;
    if (!disk.Open()) GTEST_SKIP() << "no small disk to fill here (CTest mounts one when run as root)";
    WriteBytes(disk.folder() / "part.dxf", kOldDrawing);
    if (!disk.Fill()) GTEST_SKIP() << "the small disk did not fill";
    ExpectOldDrawingKept(*this, disk.folder(), reasons::kDiskFull);
}

#ifndef _WIN32
// A drawing that stops growing part way, at the file size limit.
TEST_F(FaultTest, FileSizeLimitKeepsTheOldDrawing) {
    WriteBytes(dir / "out" / "part.dxf", kOldDrawing);
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    limited.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    window.folder = (dir / "out").string();
    window.fileName = "part";
    const std::vector<std::string> messages = Convert();
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    ASSERT_EQ(messages.size(), 1u);
    fixtures::ExpectCannotWrite(messages[0], window.outputPath, std::generic_category().message(EFBIG));
    EXPECT_EQ(ReadBytes(dir / "out" / "part.dxf"), kOldDrawing);
    EXPECT_EQ(fixtures::TemporaryFilesIn(dir / "out"), std::vector<std::string>{});
}
#endif

// Makes a file read-only in a way that holds for root too: on Linux the
// immutable attribute where the file system has it; elsewhere, or when not
// root, the file's mode (the read-only attribute on Windows).
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const fs::path& path) : path_(path) {
        made_ = RunningAsRoot() ? SetImmutable(true) : SetWritable(false);
#ifndef _WIN32
        // Where the mode is not enforced, the fixture would prove nothing.
        // (The read-only attribute of Windows the program honours itself,
        // also for root under Wine.)
        if (made_ && std::ofstream(path_, std::ios::app).is_open()) made_ = false;
#endif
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
    WriteBytes(drawing, kOldDrawing);
    ReadOnlyFile readOnly(drawing);
    if (!readOnly.made()) GTEST_SKIP() << "no way to make a file read-only here";
    ExpectOldDrawingKept(*this, dir / "out", reasons::kNotPermitted);
}

#ifdef __linux__
// Runs as another user (effective ids) for the life of the object.
class AsUser {
public:
    explicit AsUser(uid_t user) { switched_ = setegid(user) == 0 && seteuid(user) == 0; }
    ~AsUser() {
        if (seteuid(0) != 0 || setegid(0) != 0) std::abort();
    }
    AsUser(const AsUser&) = delete;
    AsUser& operator=(const AsUser&) = delete;
    bool switched() const { return switched_; }

private:
    bool switched_ = false;
};

// Another user's drawing that the user may not write, in a folder where the
// user may make files: refused, not replaced behind the owner's back.
TEST_F(FaultTest, AnotherUsersDrawingIsKept) {
    if (geteuid() != 0) GTEST_SKIP() << "making files of two other users needs root";
    constexpr uid_t kOwner = 12345;
    constexpr uid_t kUser = 23456;
    const fs::path drawing = dir / "out" / "part.dxf";
    WriteBytes(drawing, kOldDrawing);
    ASSERT_EQ(chown(drawing.c_str(), kOwner, kOwner), 0);
    ASSERT_EQ(chmod(drawing.c_str(), 0644), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod((dir / "out").c_str(), 0777), 0);
    const AsUser user(kUser);
    ASSERT_TRUE(user.switched());
    ExpectOldDrawingKept(*this, dir / "out", reasons::kNotPermitted);
}
#endif

#ifdef _WIN32
// Another program that holds the drawing open without sharing it: until it
// is told to let go, or for holdMs at the most.
class HeldOpen {
public:
    explicit HeldOpen(const fs::path& file, DWORD holdMs = 0) {
        wchar_t self[MAX_PATH + 1] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
        std::wstring helper = self;
        helper.erase(helper.rfind(L'\\') + 1);
        helper += L"hold_file.exe";
        const std::wstring id = std::to_wstring(GetCurrentProcessId());
        const std::wstring readyName = L"velmoric-held-" + id;
        const std::wstring releaseName = L"velmoric-release-" + id;
        ready_ = CreateEventW(nullptr, TRUE, FALSE, readyName.c_str());
        release_ = CreateEventW(nullptr, TRUE, FALSE, releaseName.c_str());
        std::wstring command =
            L"\"" + helper + L"\" \"" + file.wstring() + L"\" " + readyName + L" " + releaseName;
        if (holdMs > 0) command += L" " + std::to_wstring(holdMs);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessW(helper.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process_)) {
            return;
        }
        const HANDLE waits[] = {ready_, process_.hProcess};
        held_ = WaitForMultipleObjects(2, waits, FALSE, 30000) == WAIT_OBJECT_0;
    }
    ~HeldOpen() {
        SetEvent(release_);
        if (process_.hProcess != nullptr) {
            WaitForSingleObject(process_.hProcess, 30000);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
        CloseHandle(ready_);
        CloseHandle(release_);
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool held() const { return held_; }

private:
    HANDLE ready_ = nullptr;
    HANDLE release_ = nullptr;
    PROCESS_INFORMATION process_{};
    bool held_ = false;
};

TEST_F(FaultTest, DrawingHeldOpenByAnotherProgramIsKept) {
    const fs::path drawing = dir / "out" / "part.dxf";
    WriteBytes(drawing, kOldDrawing);
    {
        HeldOpen other(drawing);
        ASSERT_TRUE(other.held()) << "hold_file.exe did not open the drawing";
        const std::vector<std::string> messages = Convert();
        ASSERT_EQ(messages.size(), 1u);
        fixtures::ExpectCannotWrite(messages[0], window.outputPath, reasons::kInUse);
    }
    // Read once the other program has let go of it.
    EXPECT_EQ(ReadBytes(drawing), kOldDrawing);
    EXPECT_EQ(fixtures::TemporaryFilesIn(dir / "out"), std::vector<std::string>{});
}

// A virus scanner, an indexer or a sync client holds a drawing that was just
// written for a moment: the save waits it out and the new drawing is in
// place.
TEST_F(FaultTest, DrawingHeldForAMomentIsReplacedOnceLetGo) {
    const fs::path drawing = dir / "out" / "part.dxf";
    WriteBytes(drawing, kOldDrawing);
    HeldOpen scanner(drawing, 400);
    ASSERT_TRUE(scanner.held()) << "hold_file.exe did not open the drawing";
    EXPECT_EQ(Convert(), std::vector<std::string>{std::string(messages::kConverted)});
    EXPECT_NE(ReadBytes(drawing), kOldDrawing);
    EXPECT_EQ(fixtures::SplitCrLf(ReadBytes(drawing)).back(), "EOF");
    EXPECT_EQ(fixtures::TemporaryFilesIn(dir / "out"), std::vector<std::string>{});
}
#endif

// Windows takes some names for devices and forbids some characters in
// names: such a drawing is refused before anything is opened, with a reason
// that names the problem, and nothing is written anywhere. Names that only
// look alike are drawings like any other, and Linux takes every one.
TEST_F(FaultTest, DeviceNamesAndForbiddenCharacters) {
    struct Case {
        const char* typed;
        const char* written;  // the drawing's name where it is written
        const char* named;    // what the reason names where Windows refuses it
    };
    const Case cases[] = {
        {"NUL", "NUL.dxf", "NUL"},
        {"nul.txt", "nul.dxf", "nul"},
        {"Nul", "Nul.dxf", "Nul"},
        {"AUX", "AUX.dxf", "AUX"},
        {"aux.abc.def", "aux.dxf", "aux"},
        {"COM1", "COM1.dxf", "COM1"},
        {"lpt9", "lpt9.dxf", "lpt9"},
        {"CONIN$", "CONIN$.dxf", "CONIN$"},
        {"con ", "con .dxf", "con"},
        {"PRN", "PRN.dxf", "PRN"},
        {"a:b", "a:b.dxf", ":"},
        {"a*b", "a*b.dxf", "*"},
        {"a?b", "a?b.dxf", "?"},
        {"a\"b", "a\"b.dxf", "\""},
        {"a<b", "a<b.dxf", "<"},
        {"a>b", "a>b.dxf", ">"},
        {"a|b", "a|b.dxf", "|"},
        {"con-1", "con-1.dxf", nullptr},
        {"conveyor", "conveyor.dxf", nullptr},
        {"nul1", "nul1.dxf", nullptr},
        {" con", " con.dxf", nullptr},
        {"COM10", "COM10.dxf", nullptr},
        {"auxiliary", "auxiliary.dxf", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        fs::remove_all(dir / "out");
        fs::create_directory(dir / "out");
        window.fileName = c.typed;
        const std::vector<std::string> messages = Convert();
#ifdef _WIN32
        const bool refused = c.named != nullptr;
#else
        const bool refused = false;
#endif
        if (refused) {
            ASSERT_EQ(messages.size(), 1u);
            const std::string reason = messages[0].substr(messages[0].rfind('\n') + 1);
            fixtures::ExpectCannotWrite(messages[0], window.outputPath, reason);
            EXPECT_NE(reason.find(std::string("「") + c.named + "」"), std::string::npos) << reason;
            EXPECT_TRUE(fs::is_empty(dir / "out"));
        } else {
            EXPECT_EQ(messages, std::vector<std::string>{std::string(messages::kConverted)});
            EXPECT_TRUE(ReadBytes(dir / "out" / PathFromUtf8(c.written)).starts_with("  0\r\n"));
        }
    }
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
            case 0: window.fileName = "part"; window.pitch = "200"; break;   // written
            case 1: window.fileName = "taken"; break;                         // target is a folder
            case 2: window.fileName = "part"; window.pitch = "0"; break;      // refused dimension
            case 3: window.fileName = ""; window.pitch = "200"; break;        // no file name
            case 4: window.bladeLength = i % 2 ? "6553300" : "3000"; break;      // count out of range, or written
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
        window.smallDiameter = c.d1;
        window.largeDiameter = c.d2;
        window.pitch = c.pitch;
        window.bladeLength = c.length;
        EXPECT_EQ(Convert(), std::vector<std::string>{c.message});
        EXPECT_EQ(fs::exists(dir / "out" / "part.dxf"), c.message == converted);
    }
}

}  // namespace
}  // namespace velmoric
