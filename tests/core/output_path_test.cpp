#include <string>

#include <gtest/gtest.h>

#include "convert.h"

namespace velmoric {
namespace {

struct PathCase {
    const char* folder;
    const char* name;
    const char* path;
};

void ExpectPaths(const PathCase* begin, const PathCase* end, char separator) {
    for (const PathCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(testing::Message() << c->folder << " + " << c->name);
        EXPECT_EQ(ComposeOutputPath(c->folder, c->name, separator), c->path);
    }
}

TEST(ComposeOutputPath, WindowsFolders) {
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
    const PathCase cases[] = {
        {"/home/work", "part", "/home/work/part.dxf"},
        {"/home/work", "part.txt", "/home/work/part.dxf"},
        {"/home/work", "PART.DXF", "/home/work/PART.dxf"},
        {"/home/work", "a.b.c", "/home/work/a.dxf"},
        {"/home/work", "part.", "/home/work/part.dxf"},
        {"/home/work", ".part", "/home/work/.dxf"},
        {"/home/work.old/out", "part", "/home/work.old/out/part.dxf"},
        {"/", "part", "/part.dxf"},
        {"/home/work", "sub/part", "/home/work/sub/part.dxf"},
        {"/home/work", "sub.a/part", "/home/work/sub.dxf"},
        {"/home/図面", "羽根", "/home/図面/羽根.dxf"},
    };
    ExpectPaths(std::begin(cases), std::end(cases), '/');
}

}  // namespace
}  // namespace velmoric
