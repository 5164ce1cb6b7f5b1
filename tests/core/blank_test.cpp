#include <array>
#include <bit>
#include <cstdint>
#include <optional>

#include <gtest/gtest.h>

#include "core/blank.h"

namespace velmoric {
namespace {

TEST(BlankPi, IsTheFifteenDigitConstantNotTheNearestPi) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(BlankPi), 0x400921FB54442D11u);
}

struct BlankCase {
    PlumeInputs in;
    double crossReach;
    double plumeDiameter1;
    double plumeDiameter2;
    int quantity;
    std::array<double, 8> rowY;  // rows 8 (title) down to 1
};

// Every value is compared exactly: the drawing prints 15 digits of them, and
// the operations are defined down to their rounding.
TEST(ComputeBlankDrawing, KnownFlights) {
    const BlankCase cases[] = {
        // The worked example of every shop: 100 / 300, pitch 200, 3 m of blade.
        {{100, 300, 200, 3000}, 300, 118.5447061057284, 318.5447061057284, 16,
         {205, 201, 198, 195, 192, 189, 186, 183}},
        // Small diameter given as the larger one: the width is still added.
        {{300, 100, 150, 1000}, 100, 303.7757834850445, 503.7757834850445, 8,
         {85, 81, 78, 75, 72, 69, 66, 63}},
        // Equal diameters: the two circles coincide.
        {{100, 100, 200, 500}, 100, 118.5447061057284, 118.5447061057284, 4,
         {85, 81, 78, 75, 72, 69, 66, 63}},
        // Negative small diameter and pitch: the helix is the same, the width is |300 - -100|.
        {{-100, 300, -200, 3000}, 300, 118.5447061057284, 518.5447061057284, -14,
         {205, 201, 198, 195, 192, 189, 186, 183}},
        // Negative large diameter: the crosshair and the text block turn over.
        {{100, -300, 200, -3000}, -300, 118.5447061057284, 518.5447061057284, -14,
         {-155, -159, -162, -165, -168, -171, -174, -177}},
        // A base that is not whole: each row is one rounded sum.
        {{100, 76.2, 200, 3000}, 76.2, 118.5447061057284, 142.3447061057284, 16,
         {70.72, 66.72, 63.72, 60.72, 57.72, 54.72, 51.72, 48.72}},
    };
    for (const BlankCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "Diameter1 " << c.in.Diameter1 << ", Diameter2 " << c.in.Diameter2
                                        << ", Pitch " << c.in.Pitch << ", PlumeLength " << c.in.PlumeLength);
        const std::optional<BlankDrawing> d = ComputeBlankDrawing(c.in);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->CrossReach, c.crossReach);
        EXPECT_EQ(d->PlumeDiameter1, c.plumeDiameter1);
        EXPECT_EQ(d->PlumeDiameter2, c.plumeDiameter2);
        EXPECT_EQ(d->PlumeQuantity, c.quantity);
        EXPECT_EQ(d->InnerRadius, c.plumeDiameter1 / 2);
        EXPECT_EQ(d->OuterRadius, c.plumeDiameter2 / 2);
        EXPECT_EQ(d->TextHeight, 2.5);
        EXPECT_EQ(d->TitleHeight, 3.0);
        for (int k = 8; k >= 1; --k) {
            SCOPED_TRACE(testing::Message() << "row " << k);
            EXPECT_EQ(d->RowY(k), c.rowY[static_cast<std::size_t>(8 - k)]);
        }
    }
}

TEST(ComputeBlankDrawing, WorkedExampleRadiiAndHelixLength) {
    const BlankDrawing d = ComputeBlankDrawing({100, 300, 200, 3000}).value();
    EXPECT_EQ(d.InnerRadius, 59.2723530528642);
    EXPECT_EQ(d.OuterRadius, 159.2723530528642);
    // With the double nearest pi the inner diameter would end ...837.
    EXPECT_NE(d.PlumeDiameter1, 118.54470610572837);
}

// The count is the quotient rounded half up, plus one.
TEST(ComputeBlankDrawing, BlankCountAtHalvesAndLimits) {
    struct CountCase {
        double length;
        double pitch;
        int quantity;
    };
    const CountCase cases[] = {
        {500, 200, 4},           // 2.5
        {-500, 200, -1},         // -2.5
        {-100, 200, 1},          // -0.5
        {99.99, 200, 1},         // just below 0.5
        {100, 200, 2},           // 0.5
        {-100.01, 200, 0},       // just below -0.5
        {-300, 200, 0},          // -1.5
        {-300.01, 200, -1},      // just below -1.5
        {6553280, 200, 32767},   // the largest count
        {-6553900, 200, -32768}, // the smallest count
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " / " << c.pitch);
        const std::optional<BlankDrawing> d = ComputeBlankDrawing({100, 300, c.pitch, c.length});
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->PlumeQuantity, c.quantity);
    }
}

TEST(ComputeBlankDrawing, RefusesWhatItCannotDraw) {
    const PlumeInputs cases[] = {
        {100, 300, 200, 6553300},       // quotient 32766.5: count 32768
        {100, 300, 200, -6554000},      // count -32769
        {100, 300, 1e-300, 1e300},      // the quotient overflows
        {1e154, 300, 200, 3000},        // the square of pi x Diameter1 overflows
        {100, 300, 2e154, 1e155},       // the square of the pitch overflows
        {1e308, -1.7e308, 200, 3000},   // the width overflows
    };
    for (const PlumeInputs& in : cases) {
        SCOPED_TRACE(testing::Message() << in.Diameter1 << ", " << in.Diameter2 << ", " << in.Pitch << ", "
                                        << in.PlumeLength);
        EXPECT_FALSE(ComputeBlankDrawing(in).has_value());
    }
}

}  // namespace
}  // namespace velmoric
