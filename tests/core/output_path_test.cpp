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

}  // namespace
}  // namespace velmoric
