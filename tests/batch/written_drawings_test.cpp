#include <gtest/gtest.h>

#include "batch/written_drawings.h"

namespace velmoric::batch {
namespace {

TEST(WrittenDrawingsTest, KnowsWhichRowWroteEachFile) {
    // More drawings than are kept unsorted, so that they are merged several
    // times; on two volumes, their numbers interleaved.
    WrittenDrawings drawings(10);
    for (std::size_t row = 2; row < 1000; ++row) {
        drawings.Wrote(row, {row % 2, (row * 7919) % 1000}, nullptr);
    }
    for (std::size_t row = 2; row < 1000; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(drawings.RowOf({row % 2, (row * 7919) % 1000}), row);
    }
    EXPECT_EQ(drawings.RowOf({0, 1001}), 0u);
    EXPECT_EQ(drawings.RowOf({5, 8}), 0u);
}

TEST(WrittenDrawingsTest, AReplacedFileIsNoLongerTheRows) {
    WrittenDrawings drawings(4);
    drawings.Wrote(2, {1, 100}, nullptr);
    // Row 5 replaced row 2's drawing with a new file.
    const FileIdentity replaced{1, 100};
    drawings.Wrote(5, {1, 101}, &replaced);
    EXPECT_EQ(drawings.RowOf({1, 101}), 5u);
    EXPECT_EQ(drawings.RowOf({1, 100}), 0u);
    // The system gives the freed number to row 7's new drawing.
    drawings.Wrote(7, {1, 100}, nullptr);
    EXPECT_EQ(drawings.RowOf({1, 100}), 7u);
}

}  // namespace
}  // namespace velmoric::batch
