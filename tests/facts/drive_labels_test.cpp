// The drive list's labels: each row shows its short text at once and its
// label once a reading thread brings it, or is told to go once a reading
// thread finds its root no place for files; a slow disk holds back neither
// the other rows nor the list, and an answer the list no longer waits for is
// dropped.
#include "ui/facts/drive_labels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/facts/held_label_reader.h"

namespace velmoric::facts {
namespace {

using testing::HeldLabelReader;

// What the reading threads post, as a window's message queue holds it. A
// read posts after it has ended, so a test waits for the posts themselves.
class PostBox {
public:
    void Post(std::size_t row, std::uint64_t number) {
        {
            const std::lock_guard<std::mutex> held(lock_);
            posted_.emplace_back(row, number);
            ++count_;
        }
        arrived_.notify_all();
    }
    // Waits (at most 30 seconds) until count posts in all have come.
    bool WaitForPosts(std::size_t count) {
        std::unique_lock<std::mutex> held(lock_);
        return arrived_.wait_for(held, std::chrono::seconds(30), [&] { return count_ >= count; });
    }
    std::vector<std::pair<std::size_t, std::uint64_t>> TakeAll() {
        const std::lock_guard<std::mutex> held(lock_);
        return std::exchange(posted_, {});
    }

private:
    std::mutex lock_;
    std::condition_variable arrived_;
    std::vector<std::pair<std::size_t, std::uint64_t>> posted_;
    std::size_t count_ = 0;
};

class DriveLabelsTest : public ::testing::Test {
protected:
    // Runs each read on a thread of its own, as the window does.
    void RunReads(DriveLabels& labels) {
        for (DriveLabelRead& read : labels.TakeReads()) {
            threads.emplace_back([read = std::move(read), box = box] {
                read.Run([box](std::size_t row, std::uint64_t number) { box->Post(row, number); });
            });
        }
    }
    using Changes = std::vector<std::pair<std::size_t, RowChange>>;
    // Hands what has been posted to the list; the rows that changed, with
    // how, in the order posted.
    static Changes Deliver(DriveLabels& labels, const std::vector<std::pair<std::size_t, std::uint64_t>>& posted) {
        Changes changed;
        for (const auto& [row, number] : posted) {
            const RowChange change = labels.TakeAnswer(row, number);
            if (change != RowChange::None) changed.emplace_back(row, change);
        }
        return changed;
    }
    static std::vector<std::string> Texts(const DriveLabels& labels) {
        std::vector<std::string> texts;
        for (std::size_t row = 0; row < labels.Count(); ++row) texts.push_back(labels.TextAt(row));
        return texts;
    }

    void TearDown() override {
        reader->LetGo();
        for (std::thread& thread : threads) thread.join();
    }

    std::shared_ptr<HeldLabelReader> reader = std::make_shared<HeldLabelReader>();
    std::shared_ptr<PostBox> box = std::make_shared<PostBox>();
    std::vector<std::thread> threads;
};

TEST_F(DriveLabelsTest, ShortTextsAtOnceAndEachLabelOnItsRowWhileASlowDiskHoldsOnlyItsOwn) {
    reader->Label("C:\\", "Windows");
    reader->Label("D:\\", "Data");
    reader->Label("E:\\", "");
    reader->Hold("D:\\");
    DriveLabels labels(reader);
    labels.Show({"C:\\", "D:\\", "E:\\", "R:\\"}, {"c:", "d:", "e:", "r:"});
    // Nothing is read before the window asks.
    EXPECT_EQ(Texts(labels), (std::vector<std::string>{"c:", "d:", "e:", "r:"}));
    EXPECT_TRUE(labels.Reading());
    EXPECT_EQ(reader->Ended(), 0u);

    RunReads(labels);
    EXPECT_TRUE(labels.TakeReads().empty()) << "the reads are handed out once";
    ASSERT_TRUE(reader->WaitUntilWaiting(1));
    ASSERT_TRUE(box->WaitForPosts(3));
    // The sleeping D: holds back no other row; an empty label and none
    // leave their rows alone.
    EXPECT_EQ(Deliver(labels, box->TakeAll()), (Changes{{0, RowChange::Text}}));
    EXPECT_EQ(Texts(labels), (std::vector<std::string>{"c: [Windows]", "d:", "e:", "r:"}));
    EXPECT_TRUE(labels.Reading());

    reader->LetGo();
    ASSERT_TRUE(box->WaitForPosts(4));
    EXPECT_EQ(Deliver(labels, box->TakeAll()), (Changes{{1, RowChange::Text}}));
    EXPECT_EQ(Texts(labels), (std::vector<std::string>{"c: [Windows]", "d: [Data]", "e:", "r:"}));
    EXPECT_FALSE(labels.Reading());
}

TEST_F(DriveLabelsTest, ALabelThatComesAfterTheListHasDroppedItsReadIsNeitherPostedNorTaken) {
    reader->Label("C:\\", "Windows");
    reader->Label("D:\\", "Data");
    reader->Hold("C:\\");
    reader->Hold("D:\\");
    {
        SCOPED_TRACE("the window closes");
        DriveLabels labels(reader);
        labels.Show({"C:\\", "D:\\"}, {"c:", "d:"});
        RunReads(labels);
        ASSERT_TRUE(reader->WaitUntilWaiting(2));
        labels.Close();
        EXPECT_FALSE(labels.Reading());
        reader->LetGo();
        ASSERT_TRUE(reader->WaitUntilEnded(2));
        for (std::thread& thread : threads) thread.join();
        threads.clear();
        EXPECT_TRUE(box->TakeAll().empty());
        EXPECT_EQ(Texts(labels), (std::vector<std::string>{"c:", "d:"}));
    }
    {
        SCOPED_TRACE("the rows are shown again while a read posted before waits in the queue");
        DriveLabels labels(reader);
        labels.Show({"C:\\", "D:\\"}, {"c:", "d:"});
        RunReads(labels);
        ASSERT_TRUE(box->WaitForPosts(2));
        const auto stale = box->TakeAll();
        ASSERT_EQ(stale.size(), 2u);
        reader->Label("C:\\", "New");
        reader->Hold("C:\\");
        labels.Show({"C:\\", "D:\\"}, {"c:", "d:"});
        // The numbers posted for the rows before name no read waited for now.
        EXPECT_TRUE(Deliver(labels, stale).empty());
        EXPECT_TRUE(labels.Reading());
        RunReads(labels);
        reader->LetGo();
        ASSERT_TRUE(box->WaitForPosts(4));
        EXPECT_EQ(Deliver(labels, box->TakeAll()).size(), 2u);
        EXPECT_EQ(Texts(labels), (std::vector<std::string>{"c: [New]", "d: [Data]"}));
    }
}

// A root found to be no place for files is told as Gone, whether or not its
// read brought a label, and only once. Its row keeps its number and text, and
// the rows after it theirs.
TEST_F(DriveLabelsTest, ARootThatIsNoPlaceForFilesIsGoneOnceItsReadIsTaken) {
    reader->NoPlaceForFiles("/etc/hosts");
    reader->NoPlaceForFiles("/srv/image");
    reader->Label("/srv/image", "Image");
    reader->Label("/media/usb", "USB");
    DriveLabels labels(reader);
    labels.Show({"/", "/etc/hosts", "/media/usb", "/srv/image"}, {"/", "/etc/hosts", "/media/usb", "/srv/image"});
    RunReads(labels);
    ASSERT_TRUE(box->WaitForPosts(4));
    const auto posted = box->TakeAll();
    ASSERT_EQ(posted.size(), 4u);
    Changes changes = Deliver(labels, posted);
    std::sort(changes.begin(), changes.end());
    EXPECT_EQ(changes, (Changes{{1, RowChange::Gone}, {2, RowChange::Text}, {3, RowChange::Gone}}));
    EXPECT_TRUE(Deliver(labels, posted).empty()) << "an answer is taken once";
    EXPECT_EQ(Texts(labels), (std::vector<std::string>{"/", "/etc/hosts", "/media/usb [USB]", "/srv/image"}));
    EXPECT_FALSE(labels.Reading());
}

TEST(LabelledTextTest, TheLabelInBracketsAfterTheShortText) {
    const struct {
        const char* what;
        DriveLabel label;
        const char* text;
    } cases[] = {
        {"no label", std::nullopt, "d:"},
        {"an empty label", std::string(), "d:"},
        {"a label", std::string("Data"), "d: [Data]"},
        {"a label of other scripts and spaces", std::string("図面 2024"), "d: [図面 2024]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LabelledText("d:", c.label), c.text);
    }
    EXPECT_EQ(DriveLabels(std::make_shared<HeldLabelReader>()).TextAt(0), "");
}

}  // namespace
}  // namespace velmoric::facts
