// The tickets of reads that run off the window's thread: only the ticket
// waited for hands its answer over, and a dropped one posts nothing.
#include "ui/facts/latest_read.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmoric::facts {
namespace {

TEST(LatestReadTest, OnlyTheTicketWaitedForGivesAndTakesItsAnswer) {
    LatestRead<std::string> reads;
    EXPECT_FALSE(reads.Waiting());
    std::vector<std::uint64_t> posted;
    const auto post = [&posted](std::uint64_t number) { posted.push_back(number); };

    const auto first = reads.Begin();
    EXPECT_TRUE(reads.Waiting());
    EXPECT_FALSE(first->StopToken().stop_requested());
    const auto second = reads.Begin();
    EXPECT_NE(first->Number(), second->Number());
    // The first is dropped: told to stop, and its answer goes nowhere.
    EXPECT_TRUE(first->StopToken().stop_requested());
    EXPECT_FALSE(first->Give("old", post));
    EXPECT_TRUE(posted.empty());
    EXPECT_FALSE(reads.Take(first->Number()));

    EXPECT_TRUE(second->Give("new", post));
    EXPECT_EQ(posted, std::vector<std::uint64_t>{second->Number()});
    // A number posted twice, or the number of a ticket that has answered,
    // takes nothing more.
    EXPECT_EQ(reads.Take(second->Number()), "new");
    EXPECT_FALSE(reads.Waiting());
    EXPECT_FALSE(reads.Take(second->Number()));
}

TEST(LatestReadTest, AnAnswerPostedBeforeTheNextTicketIsNeverTaken) {
    LatestRead<int> reads;
    std::vector<std::uint64_t> posted;
    const auto post = [&posted](std::uint64_t number) { posted.push_back(number); };
    const auto old = reads.Begin();
    EXPECT_TRUE(old->Give(1, post));
    // The window moves on before the posted number reaches it.
    const auto next = reads.Begin();
    EXPECT_FALSE(reads.Take(posted.at(0)));
    EXPECT_TRUE(reads.Waiting());
    EXPECT_TRUE(next->Give(2, post));
    EXPECT_EQ(reads.Take(posted.at(1)), 2);
}

TEST(LatestReadTest, DroppingOrEndingStopsTheReadWaitedFor) {
    std::shared_ptr<LatestRead<int>::Ticket> ticket;
    int posts = 0;
    {
        LatestRead<int> reads;
        ticket = reads.Begin();
        reads.Drop();
        EXPECT_FALSE(reads.Waiting());
        EXPECT_TRUE(ticket->StopToken().stop_requested());
        ticket = reads.Begin();
    }
    // The list has gone: its last read is told to stop and posts nothing.
    EXPECT_TRUE(ticket->StopToken().stop_requested());
    EXPECT_FALSE(ticket->Give(3, [&posts](std::uint64_t) { ++posts; }));
    EXPECT_EQ(posts, 0);
}

}  // namespace
}  // namespace velmoric::facts
