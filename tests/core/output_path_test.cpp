/*
 * Checks the path helpers: composing a drawing's output path from a folder, a name and a
 * separator, finding a path's folder, building the chain of folders below a root, converting
 * between UTF-8 and paths, and breaking long paths into lines for a message box. Most tests are
 * tables run through one loop, and SCOPED_TRACE names the input of any failing row.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/convert.h"
#include "core/path.h"

namespace velmoric {
namespace {

// One input folder and name, with the full path ComposeOutputPath is expected to return for them.
struct PathCase {
    const char* folder;
    const char* name;
    const char* path;
};

// Walks the half-open range so both separator tables share one check; the trace shows "folder +
// name" for a failing row.
void ExpectPaths(const PathCase* begin, const PathCase* end, char separator) {
    for (const PathCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(testing::Message() << c->folder << " + " << c->name);
        EXPECT_EQ(ComposeOutputPath(c->folder, c->name, separator), c->path);
    }
}

TEST(ComposeOutputPath, WindowsFolders) {
    // The rows show the rules. The name is cut at its first '.', even before a separator
    // ("sub.a\\part" gives "sub.dxf"), so ".part" leaves an empty stem. Dots in the folder are
    // kept. A folder already ending in the separator gets no second one. ".dxf" is always added in
    // lower case.
    const PathCase cases[] = {
        {"C:\\work", "part", "C:\\work\\part.dxf"},
        {"C:\\work", "part.txt", "C:\\work\\part.dxf"},
        {"C:\\work", "PART.DXF", "C:\\work\\PART.dxf"},
        {"C:\\work", "a.b.c", "C:\\work\\a.dxf"},
        {"C:\\work", "part.", "C:\\work\\part.dxf"},
        {"C:\\work", ".part", "C:\\work\\.dxf"},
        {"C:\\work.old\\out", "part", "C:\\work.old\\out\\part.dxf"},
        {"D:\\", "part", "D:\\part.dxf"},
        {"C:\\work", "sub\\part", "C:\\work\\sub\\part.dxf"},
        {"C:\\work", "sub.a\\part", "C:\\work\\sub.dxf"},
        {"C:\\work", "  ", "C:\\work\\  .dxf"},
        {"C:\\work", "羽根。1．2", "C:\\work\\羽根。1．2.dxf"},  // only U+002E cuts
    };
    ExpectPaths(std::begin(cases), std::end(cases), '\\');
}

TEST(ComposeOutputPath, SlashFolders) {
    // The same rules hold with '/', since the separator is passed in and not taken from the
    // platform.
    const PathCase cases[] = {
        {"/srv/jobs", "part", "/srv/jobs/part.dxf"},
        {"/srv/jobs", "part.txt", "/srv/jobs/part.dxf"},
        {"/srv/jobs", "PART.DXF", "/srv/jobs/PART.dxf"},
        {"/srv/jobs", "a.b.c", "/srv/jobs/a.dxf"},
        {"/srv/jobs", "part.", "/srv/jobs/part.dxf"},
        {"/srv/jobs", ".part", "/srv/jobs/.dxf"},
        {"/srv/jobs.old/out", "part", "/srv/jobs.old/out/part.dxf"},
        {"/", "part", "/part.dxf"},
        {"/srv/jobs", "sub/part", "/srv/jobs/sub/part.dxf"},
        {"/srv/jobs", "sub.a/part", "/srv/jobs/sub.dxf"},
        {"/srv/図面", "羽根", "/srv/図面/羽根.dxf"},
    };
    ExpectPaths(std::begin(cases), std::end(cases), '/');
}

TEST(Paths, FolderOfAPath) {
    // Both sides go through PathFromUtf8, so they are compared in the platform's own string type.
    const auto native = [](const char* text) { return PathFromUtf8(text).native(); };
    struct Case {
        const char* path;
        const char* folder;
    };
    // The folder keeps its trailing separator, and a bare name has the empty folder. The
    // Windows-only rows show that '/' and '\\' both count as separators there.
    const Case cases[] = {
        {"/srv/jobs/part.dxf", "/srv/jobs/"},
        {"/part.dxf", "/"},
        {"part.dxf", ""},
        {"jobs/", "jobs/"},
        {"/srv/図面/羽根.dxf", "/srv/図面/"},
#ifdef _WIN32
        {"C:\\work\\part.dxf", "C:\\work\\"},
        {"C:\\work/sub\\part.dxf", "C:\\work/sub\\"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FolderOf(native(c.path)), native(c.folder));
    }
}

// The folder list's chain: the root of a full folder path, then each folder
// below it, on both systems' forms (plain text, so tested everywhere).
TEST(Paths, TheChainOfAFolderFromItsRoot) {
    // root is the length of the leading root: 1 for "/", 3 for "C:\\" and 2 for "C:". For
    // "\\\\server\\share" it is the 14 characters, or 15 with a trailing separator. A relative or
    // empty folder has root 0 and an empty chain.
    const struct {
        const char* folder;
        char separator;
        std::size_t root;
        std::vector<std::string> chain;
    } cases[] = {
        {"/", '/', 1, {"/"}},
        {"/home/job", '/', 1, {"/", "/home", "/home/job"}},
        {"/home//job", '/', 1, {"/", "/home", "/home//job"}},
        {"home/job", '/', 0, {}},
        {"", '/', 0, {}},
        {"C:\\", '\\', 3, {"C:\\"}},
        {"C:\\作業\\図面", '\\', 3, {"C:\\", "C:\\作業", "C:\\作業\\図面"}},
        {"C:", '\\', 2, {"C:"}},
        {"\\\\server\\share", '\\', 14, {"\\\\server\\share"}},
        {"\\\\server\\share\\", '\\', 15, {"\\\\server\\share\\"}},
        {"\\\\server\\share\\jobs\\2024", '\\', 15,
         {"\\\\server\\share\\", "\\\\server\\share\\jobs", "\\\\server\\share\\jobs\\2024"}},
        {"\\\\server", '\\', 8, {"\\\\server"}},
        {"work\\jobs", '\\', 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(RootLength(c.folder, c.separator), c.root);
        EXPECT_EQ(FolderChain(c.folder, c.separator), c.chain);
    }
    // A separator is added only when the parent does not already end in one.
    EXPECT_EQ(JoinFolderPath("/", "home", '/'), "/home");
    EXPECT_EQ(JoinFolderPath("/home", "job", '/'), "/home/job");
    EXPECT_EQ(JoinFolderPath("C:\\", "作業", '\\'), "C:\\作業");
    EXPECT_EQ(JoinFolderPath("C:\\作業", "図面", '\\'), "C:\\作業\\図面");
}

TEST(Paths, Utf8AndBackAndTheAbsoluteForm) {
    // The texts include a space, half-width katakana, and a character that needs a surrogate pair
    // in UTF-16.
    for (const char* text : {"part.dxf", "図面/羽根 1.dxf", "ｼﾞｮﾌﾞ", "😀"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Utf8FromPath(PathFromUtf8(text)), text);
    }
    const std::filesystem::path absolute = AbsolutePath("./sub/./list.csv");
    EXPECT_TRUE(absolute.is_absolute());
    // "." parts are dropped and the path is resolved against the working folder. make_preferred
    // turns '/' into '\\' on Windows.
    EXPECT_EQ(absolute, (std::filesystem::current_path() / "sub" / "list.csv").make_preferred());
    // The name is cut at its first dot, so "part.v2.txt" gives "part".
    EXPECT_EQ(DrawingName("part.v2.txt"), "part");
    EXPECT_EQ(DrawingName("part"), "part");
}

// A path in a message is broken into lines that fit the box on the screen:
// after a separator where it can be, within a name too long for a line.
TEST(BreakLongPath, LinesOfAtMostTheWidthBrokenAfterSeparators) {
    struct Case {
        const char* what;
        std::string path;
        std::size_t width;
        std::string shown;
    };
    // The width counts columns: a Japanese character takes two and half-width katakana one. So
    // "/図面/" fits in 6 columns. "図面図面図面/x" has no separator within 10 columns, so it is cut at
    // "図面図面図" (10 columns), leaving "面/x".
    const Case cases[] = {
        {"short path as it is", "C:\\work\\part.dxf", 64, "C:\\work\\part.dxf"},
        {"exactly the width", "/srv/jobs/part.dxf", 18, "/srv/jobs/part.dxf"},
        {"after backslashes", "C:\\work\\jobs\\part.dxf", 10, "C:\\work\\\njobs\\\npart.dxf"},
        {"after slashes", "/srv/jobs/2024/part.dxf", 10, "/srv/jobs/\n2024/\npart.dxf"},
        {"a name wider than a line", "/a/" + std::string(20, 'b'), 10,
         "/a/\n" + std::string(10, 'b') + "\n" + std::string(10, 'b')},
        {"Japanese takes two columns", "/図面/図面図面図面/x", 10, "/図面/\n図面図面図\n面/x"},
        {"half-width katakana takes one", "/ｽﾞﾒﾝ/ｽﾞﾒﾝ/", 11, "/ｽﾞﾒﾝ/ｽﾞﾒﾝ/"},
        {"empty", "", 10, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BreakLongPath(c.path, c.width), c.shown);
    }
}

// The drawing of a 256-character name in a deep folder: every line of the
// message fits, and the lines make up the path again.
TEST(BreakLongPath, LongPathOfTheMessageFitsItsWidth) {
    // A 256-character name is wider than any line, so breaks fall inside it as well as after
    // separators.
    const std::string path = "C:\\Users\\tanaka\\Documents\\Velmoric\\図面\\2024\\" + std::string(256, 'x') + ".dxf";
    const std::string shown = BreakLongPath(path);
    std::string joined;
    std::size_t start = 0;
    while (true) {
        // On the last line end is npos, so substr takes the rest of the text.
        const std::size_t end = shown.find('\n', start);
        const std::string line = shown.substr(start, end - start);
        EXPECT_LE(line.size(), kMessagePathWidth) << line;  // columns, but for 図面
        joined += line;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Joining the lines gives the path back, so the breaks add nothing but '\n' and drop nothing.
    EXPECT_EQ(joined, path);
    EXPECT_GE(std::count(shown.begin(), shown.end(), '\n'), 4);
}

}  // namespace
}  // namespace velmoric
