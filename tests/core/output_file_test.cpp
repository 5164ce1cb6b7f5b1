// The drawing file itself: written to a hidden temporary file and put in
// place whole, with the permissions of the file it replaces, through links;
// the reasons of its failures; the names Windows refuses.
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/blank.h"
#include "core/dxf_writer.h"
#include "tests/core/test_support.h"
#include "core/file.h"
#include "core/user_texts.h"

namespace velmoric {
namespace {

namespace fs = std::filesystem;
using fixtures::ReadBytes;
using fixtures::TempDir;
using fixtures::TemporaryFilesIn;
using fixtures::WriteBytes;

constexpr std::string_view kTemplate = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";

// The drawing of the worked example from kTemplate, as a conversion writes it.
std::string Drawing() {
    const PlumeInputs in{100, 300, 200, 3000};
    fixtures::StringSink sink;
    sink.Write(kTemplate);
    WriteEntities(sink, in, ComputeBlankDrawing(in).value());
    return sink.text;
}

class OutputFileTest : public ::testing::Test {
protected:
    // Writes the drawing to path (UTF-8) as the Convert command does.
    DrawingResult Write(const fs::path& path) {
        WriteBytes(dir / "PreData.txt", kTemplate);
        InputFile templateFile;
        EXPECT_TRUE(templateFile.Open((dir / "PreData.txt").string()));
        const PlumeInputs in{100, 300, 200, 3000};
        return WriteDrawingFile(templateFile, path.string(), in, ComputeBlankDrawing(in).value());
    }

    TempDir dir;
};

TEST_F(OutputFileTest, BytesGoToAHiddenTemporaryFileUntilCommitted) {
    fs::create_directory(dir / "out");
    const fs::path drawing = dir / "out" / "part.dxf";
    {
        OutputFile out;
        ASSERT_TRUE(out.Create(drawing.string()));
        out.Write("dropped");
        const std::vector<std::string> temporary = TemporaryFilesIn(dir / "out");
        ASSERT_EQ(temporary.size(), 1u);
#ifdef _WIN32
        const DWORD attributes = GetFileAttributesW((dir / "out" / temporary[0]).c_str());
        EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN));
#endif
        EXPECT_FALSE(fs::exists(drawing));
        out.Discard();
        EXPECT_TRUE(fs::is_empty(dir / "out"));
        // Nor does a file that is never committed leave anything.
        ASSERT_TRUE(out.Create(drawing.string()));
        out.Write("dropped too");
    }
    EXPECT_TRUE(fs::is_empty(dir / "out"));

    OutputFile out;
    ASSERT_TRUE(out.Create(drawing.string()));
    out.Write("whole");
    ASSERT_TRUE(out.Commit()) << ReasonText(out.Error());
    EXPECT_EQ(ReadBytes(drawing), "whole");
    EXPECT_EQ(TemporaryFilesIn(dir / "out"), std::vector<std::string>{});
}

#ifndef _WIN32
mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Sets the umask for the life of the object.
class Umask {
public:
    explicit Umask(mode_t mask) : previous_(umask(mask)) {}
    ~Umask() { umask(previous_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t previous_;
};

// A replaced drawing keeps its mode (not the temporary file's private one),
// its owner and its group; a new one has the mode of any new file.
TEST_F(OutputFileTest, ReplacedDrawingKeepsItsPermissionsNewOneGetsTheUsual) {
    const Umask mask(022);
    struct Case {
        const char* what;
        bool existing;
        mode_t mode;
        mode_t expected;
    };
    const Case cases[] = {
        {"replaced, group may read", true, 0640, 0640},
        {"replaced, everyone may write", true, 0666, 0666},
        {"replaced, owner only", true, 0600, 0600},
        {"new, under the umask 022", false, 0, 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path drawing = dir / "part.dxf";
        fs::remove(drawing);
        if (c.existing) {
            WriteBytes(drawing, "old");
            ASSERT_EQ(chmod(drawing.c_str(), c.mode), 0);
        }
        ASSERT_EQ(Write(drawing).status, DrawingResult::Status::Written);
        EXPECT_EQ(ModeOf(drawing), c.expected);
        EXPECT_EQ(ReadBytes(drawing), Drawing());
    }
    {
        const Umask strict(077);
        fs::remove(dir / "private.dxf");
        ASSERT_EQ(Write(dir / "private.dxf").status, DrawingResult::Status::Written);
        EXPECT_EQ(ModeOf(dir / "private.dxf"), 0600u);
    }
    if (geteuid() == 0) {
        const fs::path drawing = dir / "owned.dxf";
        WriteBytes(drawing, "old");
        ASSERT_EQ(chown(drawing.c_str(), 12345, 23456), 0);
        ASSERT_EQ(Write(drawing).status, DrawingResult::Status::Written);
        struct stat info {};
        ASSERT_EQ(stat(drawing.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 12345u);
        EXPECT_EQ(info.st_gid, 23456u);
    }
}
#else
// A replaced drawing keeps its attributes (one the user hid stays hidden);
// a new one does not take the temporary file's hidden attribute.
TEST_F(OutputFileTest, ReplacedDrawingKeepsItsAttributesNewOneIsNotHidden) {
    const fs::path hidden = dir / "hidden.dxf";
    WriteBytes(hidden, "old");
    ASSERT_TRUE(SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_EQ(Write(hidden).status, DrawingResult::Status::Written);
    EXPECT_EQ(GetFileAttributesW(hidden.c_str()) & FILE_ATTRIBUTE_HIDDEN, static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(ReadBytes(hidden), Drawing());

    const fs::path fresh = dir / "fresh.dxf";
    ASSERT_EQ(Write(fresh).status, DrawingResult::Status::Written);
    const DWORD attributes = GetFileAttributesW(fresh.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);

    // Replacing the new one again leaves it as it was.
    ASSERT_EQ(Write(fresh).status, DrawingResult::Status::Written);
    EXPECT_EQ(GetFileAttributesW(fresh.c_str()), attributes);
}
#endif

// A drawing that is a symbolic link stays a link, and the file it leads to
// gets the new drawing; a link that leads nowhere yet makes that file.
TEST_F(OutputFileTest, LinkStaysAndItsTargetGetsTheDrawing) {
    fs::create_directory(dir / "out");
    fs::create_directory(dir / "kept");
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> links;  // link in out, what it says
        const char* target;                                       // the file written, below dir
        bool targetExists;
    };
    const Case cases[] = {
        {"relative link to another folder", {{"part.dxf", "../kept/real.dxf"}}, "kept/real.dxf", true},
        {"link to a link", {{"part.dxf", "middle.dxf"}, {"middle.dxf", "../kept/real.dxf"}}, "kept/real.dxf", true},
        {"link to a drawing not yet made", {{"part.dxf", "../kept/new.dxf"}}, "kept/new.dxf", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "out");
        fs::remove_all(dir / "kept");
        fs::create_directory(dir / "out");
        fs::create_directory(dir / "kept");
        if (c.targetExists) WriteBytes(dir / c.target, "old");
        std::error_code ec;
        for (const auto& [link, leadsTo] : c.links) fs::create_symlink(leadsTo, dir / "out" / link, ec);
        if (ec || !fs::is_symlink(dir / "out" / "part.dxf")) GTEST_SKIP() << "no symbolic links here";
        ASSERT_EQ(Write(dir / "out" / "part.dxf").status, DrawingResult::Status::Written);
        for (const auto& [link, leadsTo] : c.links) {
            EXPECT_TRUE(fs::is_symlink(dir / "out" / link)) << link;
            EXPECT_EQ(fs::read_symlink(dir / "out" / link), fs::path(leadsTo)) << link;
        }
        EXPECT_EQ(ReadBytes(dir / c.target), Drawing());
        EXPECT_EQ(TemporaryFilesIn(dir / "out"), std::vector<std::string>{});
        EXPECT_EQ(TemporaryFilesIn(dir / "kept"), std::vector<std::string>{});
    }
}

// Each failure a shop meets has its Japanese reason; any other shows the
// system's own text.
TEST(FileReasons, CommonFailuresInJapaneseOthersInTheSystemsWords) {
    struct Case {
#ifdef _WIN32
        unsigned long error;
        std::size_t pathLength;
#else
        int error;
#endif
        std::string_view reason;
    };
    const Case cases[] = {
#ifdef _WIN32
        {ERROR_FILE_NOT_FOUND, 40, reasons::kFolderNotFound},
        {ERROR_PATH_NOT_FOUND, 40, reasons::kFolderNotFound},
        {ERROR_INVALID_DRIVE, 40, reasons::kFolderNotFound},
        {ERROR_BAD_NETPATH, 40, reasons::kFolderNotFound},
        {ERROR_ACCESS_DENIED, 40, reasons::kNotPermitted},
        {ERROR_SHARING_VIOLATION, 40, reasons::kInUse},
        {ERROR_LOCK_VIOLATION, 40, reasons::kInUse},
        {ERROR_UNABLE_TO_REMOVE_REPLACED, 40, reasons::kInUse},
        {ERROR_DISK_FULL, 40, reasons::kDiskFull},
        {ERROR_HANDLE_DISK_FULL, 40, reasons::kDiskFull},
        {ERROR_FILENAME_EXCED_RANGE, 40, reasons::kNameTooLong},
        {ERROR_INVALID_NAME, 40, reasons::kNameNotAllowed},
        {ERROR_WRITE_PROTECT, 40, reasons::kReadOnlyFileSystem},
        {ERROR_IO_DEVICE, 40, reasons::kIoError},
        {ERROR_CRC, 40, reasons::kIoError},
        // A path at or beyond MAX_PATH that the system would not take.
        {ERROR_PATH_NOT_FOUND, 300, reasons::kNameTooLong},
        {ERROR_FILE_NOT_FOUND, 260, reasons::kNameTooLong},
        {ERROR_INVALID_NAME, 300, reasons::kNameTooLong},
        {ERROR_PATH_NOT_FOUND, 259, reasons::kFolderNotFound},
#else
        {ENOENT, reasons::kFolderNotFound},
        {ENOTDIR, reasons::kFolderNotFound},
        {EACCES, reasons::kNotPermitted},
        {EPERM, reasons::kNotPermitted},
        {ETXTBSY, reasons::kInUse},
        {EBUSY, reasons::kInUse},
        {ENOSPC, reasons::kDiskFull},
        {EDQUOT, reasons::kDiskFull},
        {ENAMETOOLONG, reasons::kNameTooLong},
        {EILSEQ, reasons::kNameNotAllowed},
        {EROFS, reasons::kReadOnlyFileSystem},
        {EIO, reasons::kIoError},
        {EISDIR, reasons::kIsFolder},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "error " << c.error);
#ifdef _WIN32
        EXPECT_EQ(ReasonForSystemError(c.error, c.pathLength), c.reason);
#else
        EXPECT_EQ(ReasonForSystemError(c.error), c.reason);
#endif
    }

#ifdef _WIN32
    // The system's text in the user's language, without the line end that
    // FormatMessageW gives it.
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, ERROR_NOT_READY, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    ASSERT_NE(text, nullptr);
    std::wstring expected = text;
    LocalFree(text);
    while (!expected.empty() && (expected.back() == L'\n' || expected.back() == L'\r' || expected.back() == L' ')) {
        expected.pop_back();
    }
    const std::string other = ReasonForSystemError(ERROR_NOT_READY);
    EXPECT_EQ(PathFromUtf8(other).wstring(), expected);
#else
    EXPECT_EQ(ReasonForSystemError(ELOOP), std::generic_category().message(ELOOP));
    EXPECT_EQ(ReasonForSystemError(EFBIG), std::generic_category().message(EFBIG));
#endif
}

// What Windows would not take as a drawing's path, named in the reason; the
// rule is plain text, so it is checked on every system.
TEST(WindowsNames, DevicesAndForbiddenCharactersBesideLookAlikes) {
    struct Case {
        std::string path;
        const char* named;  // what the reason names, or null where the path is taken
    };
    const Case cases[] = {
        {"C:\\work\\NUL.dxf", "「NUL」"},
        {"C:\\work\\nul.dxf", "「nul」"},
        {"C:\\work\\Aux.abc.def", "「Aux」"},
        {"C:\\work\\PRN", "「PRN」"},
        {"C:\\work\\con", "「con」"},
        {"C:\\work\\con .dxf", "「con」"},
        {"C:\\work\\CON. . ", "「CON」"},
        {"C:\\work\\COM1.dxf", "「COM1」"},
        {"C:\\work\\com9.dxf", "「com9」"},
        {"C:\\work\\LPT1.dxf", "「LPT1」"},
        {"C:\\work\\lpt9.txt", "「lpt9」"},
        {"C:\\work\\CONIN$.dxf", "「CONIN$」"},
        {"C:\\work\\conout$.dxf", "「conout$」"},
        {"C:\\work\\COM\xC2\xB9.dxf", "「COM\xC2\xB9」"},
        {"C:\\work\\con\\part.dxf", "「con」"},
        {"\\\\server\\share\\aux.dxf", "「aux」"},
        {"\\\\?\\C:\\work\\nul.dxf", "「nul」"},
        {"\\\\?\\UNC\\server\\share\\nul.dxf", "「nul」"},
        {"C:\\work\\a:b.dxf", "「:」"},
        {"C:\\work\\a*b.dxf", "「*」"},
        {"C:\\work\\a?b.dxf", "「?」"},
        {"C:\\work\\a\"b.dxf", "「\"」"},
        {"C:\\work\\a<b.dxf", "「<」"},
        {"C:\\work\\a>b.dxf", "「>」"},
        {"C:\\work\\a|b.dxf", "「|」"},
        {"C:\\work\\a\x01" "b.dxf", "制御文字"},
        {"C:\\work\\a\tb.dxf", "制御文字"},
        {"C:\\work\\" + std::string(252, 'x') + ".dxf", "長すぎ"},
        {"C:\\work\\" + std::string(64, 'x') + "\xF0\x9F\x98\x80" + std::string(186, 'x') + ".dxf", "長すぎ"},
        // Names that only look alike, and the drive and prefixes of paths.
        {"C:\\work\\con-1.dxf", nullptr},
        {"C:\\work\\conveyor.dxf", nullptr},
        {"C:\\work\\nul1.dxf", nullptr},
        {"C:\\work\\ con.dxf", nullptr},
        {"C:\\work\\COM10.dxf", nullptr},
        {"C:\\work\\LPT.dxf", nullptr},
        {"C:\\work\\CONIN.dxf", nullptr},
        {"C:\\work\\auxiliary.dxf", nullptr},
        {"C:\\work\\図面\\羽根.dxf", nullptr},
        {"C:\\work\\" + std::string(251, 'x') + ".dxf", nullptr},
        {"C:\\", nullptr},
        {"D:part.dxf", nullptr},
        {"\\\\server\\share\\part.dxf", nullptr},
        {"\\\\?\\C:\\work\\part.dxf", nullptr},
        {"\\\\?\\UNC\\server\\share\\part.dxf", nullptr},
        {"/srv/jobs/part.dxf", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.size() > 60 ? c.path.substr(0, 60) + "..." : c.path);
        const FileError error = WindowsNameRefusal(c.path);
        const std::string refusal = ReasonText(error);
        if (c.named == nullptr) {
            EXPECT_FALSE(error);
            EXPECT_EQ(refusal, "");
        } else {
            EXPECT_NE(refusal.find(c.named), std::string::npos) << refusal;
        }
    }
}

// Every path the save uses on Windows takes the extended-length form, so
// that the temporary file beside a drawing near the old limit of 260
// characters is not refused. Plain text, so checked on every system.
TEST(WindowsNames, ExtendedLengthForm) {
    const std::string longFolder = "C:\\" + std::string(238, 'x');
    const std::string longDrawing = longFolder + "\\part.dxf";
    ASSERT_EQ(longDrawing.size(), 250u);
    struct Case {
        std::string full;
        std::string extended;
    };
    const Case cases[] = {
        {"C:\\work\\part.dxf", "\\\\?\\C:\\work\\part.dxf"},
        {"d:\\図面\\羽根.dxf", "\\\\?\\d:\\図面\\羽根.dxf"},
        {"C:/jobs/part.dxf", "\\\\?\\C:\\jobs\\part.dxf"},
        {"C:\\", "\\\\?\\C:\\"},
        {"\\\\server\\share\\jobs\\part.dxf", "\\\\?\\UNC\\server\\share\\jobs\\part.dxf"},
        {"//server/share/part.dxf", "\\\\?\\UNC\\server\\share\\part.dxf"},
        // Already extended, or a device: as they are.
        {"\\\\?\\C:\\work\\part.dxf", "\\\\?\\C:\\work\\part.dxf"},
        {"\\\\?\\UNC\\server\\share\\part.dxf", "\\\\?\\UNC\\server\\share\\part.dxf"},
        {"\\\\.\\PhysicalDrive0", "\\\\.\\PhysicalDrive0"},
        // Not full: left to the system.
        {"part.dxf", "part.dxf"},
        {"D:part.dxf", "D:part.dxf"},
        {"\\work\\part.dxf", "\\work\\part.dxf"},
        {longDrawing, "\\\\?\\" + longDrawing},
        {longFolder + "\\.velmoric-0123abcd.tmp", "\\\\?\\" + longFolder + "\\.velmoric-0123abcd.tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.full.size() > 60 ? c.full.substr(0, 60) + "..." : c.full);
        EXPECT_EQ(ExtendedLengthPath(c.full), c.extended);
    }
}

}  // namespace
}  // namespace velmoric
