#include <gtest/gtest.h>

#include "batch/file_identity.h"
#include "batch/written_drawings.h"

namespace velmoric::batch {
namespace {

TEST(WrittenDrawingsTest, KnowsWhichRowWroteEachFile) {
    // More drawings than are kept unsorted, so that they are merged several
    // times; on two volumes, their numbers interleaved.
    WrittenDrawings drawings(10);
    for (std::size_t row = 2; row < 1000; ++row) {
        drawings.Wrote(row, {row % 2, (row * 7919) % 1000});
    }
    for (std::size_t row = 2; row < 1000; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(drawings.RowOf({row % 2, (row * 7919) % 1000}), row);
    }
    EXPECT_EQ(drawings.RowOf({0, 1001}), 0u);
    EXPECT_EQ(drawings.RowOf({5, 8}), 0u);
}

TEST(WrittenDrawingsTest, ADrawingWrittenAgainIsTheLaterRows) {
    WrittenDrawings drawings(4);
    drawings.Wrote(2, {1, 100});
    drawings.Wrote(3, {1, 101});
    // Row 5 wrote row 2's drawing again.
    drawings.Wrote(5, {1, 100});
    EXPECT_EQ(drawings.RowOf({1, 100}), 5u);
    EXPECT_EQ(drawings.RowOf({1, 101}), 3u);
}

// A drawing is known by its final path: the same name in another folder,
// or another name in the folder, is another drawing.
TEST(WrittenDrawingsTest, FilesAreKnownByFolderAndName) {
    const FileIdentity part = IdentityOfFinalPath("/shop/drawings/part.dxf", '/');
    EXPECT_EQ(part, IdentityOfFinalPath("/shop/drawings/part.dxf", '/'));
    EXPECT_NE(part, IdentityOfFinalPath("/shop/old/part.dxf", '/'));
    EXPECT_NE(part, IdentityOfFinalPath("/shop/drawings/part2.dxf", '/'));
    EXPECT_EQ(IdentityOfFinalPath("C:\\SHOP\\PART.DXF", '\\').volume, IdentityOfFinalPath("C:\\SHOP\\A.DXF", '\\').volume);
}

}  // namespace
}  // namespace velmoric::batch
