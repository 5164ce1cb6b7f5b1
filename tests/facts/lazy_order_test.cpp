// The lazy order of a folder list's subfolders: whichever place is read
// first, and whenever the rest is finished, every read gives the item of the
// full sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "lazy_order.h"

namespace {

using velmoric::facts::kRowsOrderedFirst;
using velmoric::facts::LazyOrder;

std::vector<int> Shuffled(std::size_t count, unsigned seed) {
    std::vector<int> items(count);
    for (std::size_t i = 0; i < count; ++i) items[i] = static_cast<int>(i * 7 % 1009);
    std::shuffle(items.begin(), items.end(), std::mt19937(seed));
    return items;
}

TEST(LazyOrder, EveryReadGivesTheItemOfTheFullSort) {
    struct Case {
        std::size_t count;
        // The place read first; count - 1 is the last one, which is ordered
        // at once as the first screenful is.
        std::size_t firstRead;
        bool finishFirst;
    };
    const std::size_t many = 10000;
    const Case cases[] = {
        {0, 0, false},
        {1, 0, false},
        {kRowsOrderedFirst, kRowsOrderedFirst - 1, false},
        {kRowsOrderedFirst + 1, kRowsOrderedFirst, false},
        {many, 0, false},
        {many, kRowsOrderedFirst - 1, false},
        {many, many - 1, false},
        {many, kRowsOrderedFirst, false},
        {many, many / 2, false},
        {many, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " items, place " << c.firstRead << " read first"
                                        << (c.finishFirst ? ", finished first" : ""));
        const std::vector<int> items = Shuffled(c.count, static_cast<unsigned>(c.count + c.firstRead));
        std::vector<int> sorted = items;
        std::sort(sorted.begin(), sorted.end(), std::greater<>());

        LazyOrder<int, std::greater<>> order;
        order.Reset(items);
        ASSERT_EQ(order.size(), c.count);
        EXPECT_EQ(order.Finished(), c.count <= kRowsOrderedFirst + 1);
        if (c.finishFirst) order.Finish();
        if (c.count > 0) {
            EXPECT_EQ(order.at(c.firstRead), sorted[c.firstRead]);
            // The first screenful and the last need no sort of the rest.
            const bool inFirstPlaces = c.firstRead < kRowsOrderedFirst || c.firstRead + 1 == c.count;
            if (inFirstPlaces && !c.finishFirst) {
                EXPECT_EQ(order.Finished(), c.count <= kRowsOrderedFirst + 1);
            }
        }
        for (std::size_t i = 0; i < c.count; ++i) ASSERT_EQ(order.at(i), sorted[i]) << "at " << i;
        EXPECT_TRUE(order.Finished());
    }
}

TEST(LazyOrder, ResetForgetsTheItemsBefore) {
    LazyOrder<std::string, std::less<>> order;
    order.Reset(std::vector<std::string>(300, "old"));
    order.Reset({"b", "c", "a"});
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order.at(0), "a");
    EXPECT_EQ(order.at(2), "c");
}

}  // namespace
