#include <gtest/gtest.h>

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

// One file id on two volumes, or the two halves of a 128-bit id, are
// two files.
TEST(WrittenDrawingsTest, EveryPartOfTheIdentityTellsFilesApart) {
    WrittenDrawings drawings(4);
    drawings.Wrote(2, {1, 100, 0});
    drawings.Wrote(3, {2, 100, 0});
    drawings.Wrote(4, {1, 100, 7});
    EXPECT_EQ(drawings.RowOf({1, 100, 0}), 2u);
    EXPECT_EQ(drawings.RowOf({2, 100, 0}), 3u);
    EXPECT_EQ(drawings.RowOf({1, 100, 7}), 4u);
    EXPECT_EQ(drawings.RowOf({2, 100, 7}), 0u);
}

}  // namespace
}  // namespace velmoric::batch
