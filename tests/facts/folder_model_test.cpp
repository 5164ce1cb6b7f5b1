// The folder list's model, as both windows show it: which paths open a
// folder, the rows of the chain and the subfolders with their depths, the
// system's hidden folders and order, the row a typed prefix finds, and the
// reads: an answer comes in only while the list waits for it, whether the
// list has moved on, has closed, converts meanwhile or finds the folder
// unreadable. The reads run on threads of the test's own, and a queue stands
// in for the window's messages.
#include "ui/facts/folder_model.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

#include "core/convert.h"
#include "tests/core/test_support.h"
#include "tests/facts/list_window.h"
#include "tests/facts/held_reader.h"
#include "tests/facts/width_cases.h"
#include "core/path.h"

namespace velmoric::facts {
namespace {

using testing::HeldReader;
using testing::ListWindow;

// A fresh folder under the temporary folder, removed at the end; its path in
// the list's full form.
class TempFolder {
public:
    TempFolder() : full_(FullFolderPath(Utf8FromPath(dir_.path()))) {}

    // The full path of below ('/' steps), as the list names it.
    std::string operator/(std::string_view below) const {
        std::string name(below);
        for (char& c : name) {
            if (c == '/') c = kPathSeparator;
        }
        return JoinFolderPath(full_, name);
    }
    const std::string& Path() const { return full_; }
    void Make(std::initializer_list<std::string_view> folders) const {
        for (const std::string_view folder : folders) std::filesystem::create_directories(PathFromUtf8(*this / folder));
    }
    void Write(std::string_view name, std::string_view bytes) const {
        std::ofstream out(PathFromUtf8(*this / name), std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

private:
    const fixtures::TempDir dir_;
    const std::string full_;
};

// The window's side of the reads: each read runs on a thread of its own and
// posts its number into a queue, which Deliver hands to the model as the
// window's thread would.
class FolderModelTest : public ::testing::Test {
protected:
    void TearDown() override { EndReads(); }

    // Lets every held read go and waits for every read to end; then no
    // number is posted any more. Forgets the numbers posted.
    void EndReads() {
        JoinReads();
        const std::lock_guard<std::mutex> held(lock_);
        posted_.clear();
        postedInAll_ = 0;
    }
    // Lets every held read go and waits for every read to end; the numbers
    // they posted wait for Deliver.
    void JoinReads() {
        if (held) held->LetGo();
        for (std::thread& thread : threads_) thread.join();
        threads_.clear();
    }
    // How many numbers have been posted in all.
    std::size_t Posted() {
        const std::lock_guard<std::mutex> held(lock_);
        return postedInAll_ + posted_.size();
    }

    // Opens path and starts its read; false when it is refused.
    bool Open(FolderModel& model, std::string_view path) {
        std::string folder;
        const FolderModel::Choice choice = model.Choose(path, folder);
        if (choice == FolderModel::Choice::Refused) return false;
        if (choice == FolderModel::Choice::Other) {
            model.Open(std::move(folder));
            StartRead(model);
        }
        return true;
    }
    void StartRead(FolderModel& model) {
        std::optional<SubfolderRead> read = model.TakeRead();
        ASSERT_TRUE(read);
        EXPECT_FALSE(model.TakeRead()) << "a read is handed out once";
        threads_.emplace_back([this, read = std::move(*read)] {
            read.Run([this](std::uint64_t number) {
                const std::lock_guard<std::mutex> held(lock_);
                posted_.push_back(number);
                arrived_.notify_all();
            });
        });
    }
    // Waits until count numbers have been posted in all (at most 30 s).
    bool WaitForPosts(std::size_t count) {
        std::unique_lock<std::mutex> held(lock_);
        return arrived_.wait_for(held, std::chrono::seconds(30), [&] { return postedInAll_ + posted_.size() >= count; });
    }
    // Hands every posted number to model; how many it took.
    int Deliver(FolderModel& model) {
        std::deque<std::uint64_t> numbers;
        {
            const std::lock_guard<std::mutex> held(lock_);
            numbers.swap(posted_);
            postedInAll_ += numbers.size();
        }
        int taken = 0;
        for (const std::uint64_t number : numbers) {
            if (std::optional<FolderAnswer> answer = model.TakeAnswer(number)) {
                const bool complete = answer->complete;
                settled.push_back(model.Settle(std::move(*answer)));
                if (complete) ++taken;
            }
        }
        return taken;
    }
    // Opens path and waits for its subfolders.
    bool OpenAndRead(FolderModel& model, std::string_view path) {
        if (!Open(model, path)) return false;
        while (model.Reading()) {
            if (!WaitForPosts(postedInAll_ + 1)) return false;
            Deliver(model);
        }
        return true;
    }
    // What the rows show, top to bottom.
    static std::vector<std::string> Rows(const FolderModel& model) {
        std::vector<std::string> rows;
        for (int row = 0; row < model.Count(); ++row) rows.emplace_back(model.TextAt(row));
        return rows;
    }
    static std::vector<std::string> Below(const FolderModel& model) {
        return {model.SubfolderNames().begin(), model.SubfolderNames().end()};
    }

    TempFolder work;
    std::shared_ptr<HeldReader> held;
    // What each answer delivered did, in order.
    std::vector<FolderModel::Settled> settled;

private:
    std::vector<std::thread> threads_;
    std::mutex lock_;
    std::condition_variable arrived_;
    std::deque<std::uint64_t> posted_;
    std::size_t postedInAll_ = 0;
};

TEST_F(FolderModelTest, APathLeadsToAFolderTheCurrentOneOrNothing) {
    work.Make({"sub/inner", "other"});
    work.Write("notes.txt", "not a folder");
    const fixtures::WorkingFolder working(PathFromUtf8(work.Path()));
    FolderModel model;
    ASSERT_TRUE(OpenAndRead(model, work.Path()));
    const std::string root = FolderChain(work.Path()).front();

    using Choice = FolderModel::Choice;
    const struct {
        const char* what;
        std::string written;
        Choice choice;
        std::string folder;  // for Other
    } cases[] = {
        {"a subfolder", work / "sub", Choice::Other, work / "sub"},
        {"relative to the working folder", "sub/inner", Choice::Other, work / "sub/inner"},
        {"a dot step", work / "sub/./inner", Choice::Other, work / "sub/inner"},
        {"a separator at the end", work / "sub" + kPathSeparator, Choice::Other, work / "sub"},
        {"the root", root, Choice::Other, root},
        {"the current folder", work.Path(), Choice::Current, ""},
        {"the current folder with a separator at the end", work.Path() + kPathSeparator, Choice::Current, ""},
        {"the current folder by a dot dot step", work / "sub/..", Choice::Current, ""},
        {"relative, the working folder", ".", Choice::Current, ""},
        // By the text alone: what is there is found off the window's thread.
        {"missing", work / "missing", Choice::Other, work / "missing"},
        {"a file", work / "notes.txt", Choice::Other, work / "notes.txt"},
        {"empty", "", Choice::Refused, ""},
#ifdef _WIN32
        // Windows names folders letter case aside, and takes "/" too.
        {"the current folder in capitals", work / "SUB/..", Choice::Current, ""},
        {"a subfolder in capitals", work / "SUB", Choice::Other, work / "SUB"},
        {"forward slashes", work.Path() + "/sub/inner", Choice::Other, work / "sub/inner"},
#else
        {"a subfolder in capitals", work / "SUB", Choice::Other, work / "SUB"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string folder;
        EXPECT_EQ(model.Choose(c.written, folder), c.choice);
        if (c.choice == Choice::Other) {
            EXPECT_EQ(folder, c.folder);
        }
        EXPECT_EQ(model.Path(), work.Path());
    }
}

TEST_F(FolderModelTest, RowsShowTheChainFromTheRootThenTheSubfoldersOneStepIn) {
    work.Make({"作業/図面/2", "作業/図面/1"});
    FolderModel model;
    ASSERT_TRUE(OpenAndRead(model, work / "作業/図面"));
    EXPECT_EQ(model.Path(), work / "作業/図面");

    const std::vector<std::string> chain = FolderChain(model.Path());
    ASSERT_GE(chain.size(), 3u);
    EXPECT_EQ(model.Chain(), chain);
    std::vector<std::string> expected;
    // The root whole, every other folder by its name.
    expected.push_back(chain.front());
    for (std::size_t i = 1; i < chain.size(); ++i) expected.push_back(chain[i].substr(chain[i - 1].size() + (i > 1)));
    EXPECT_EQ(expected[chain.size() - 2], "作業");
    EXPECT_EQ(expected[chain.size() - 1], "図面");
    expected.insert(expected.end(), {"1", "2"});
    EXPECT_EQ(Rows(model), expected);

    const int current = static_cast<int>(chain.size()) - 1;
    for (int row = 0; row < model.Count(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(model.DepthAt(row), std::min(row, current + 1));
        EXPECT_EQ(model.InChain(row), row <= current);
        if (row <= current) {
            EXPECT_EQ(model.FolderAt(row), chain[static_cast<std::size_t>(row)]);
        }
    }
    EXPECT_EQ(model.FolderAt(current + 1), work / "作業/図面/1");
    EXPECT_EQ(model.FolderAt(model.Count()), "");
    EXPECT_EQ(model.TextAt(model.Count()), "");
    EXPECT_EQ(model.TextAt(-1), "");

    // Another folder: its chain at once, no subfolders until they are read.
    ASSERT_TRUE(Open(model, work / "作業"));
    EXPECT_TRUE(model.Reading());
    EXPECT_EQ(model.Count(), current);
    EXPECT_TRUE(model.SubfolderNames().empty());
}

// Which folders each system hides, and the system's own order where it has
// one (on Linux the window's toolkit gives the order: qt_folder_list_test).
TEST_F(FolderModelTest, TheSystemsHiddenFoldersAreLeftOut) {
    work.Make({"10", "9", "100", "b", "A", "c2", "c10", "図面", ".git", "隠し", "system"});
    work.Write("file.txt", "not a folder");
#ifdef _WIN32
    ASSERT_TRUE(SetFileAttributesW(PathFromUtf8(work / "隠し").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(SetFileAttributesW(PathFromUtf8(work / "system").c_str(), FILE_ATTRIBUTE_SYSTEM));
    std::vector<std::string> expected = {"9", "10", "100", "A", "b", "c2", "c10", "図面"};
    // Wine takes a leading dot for the hidden attribute; Windows does not.
    if (!(GetFileAttributesW(PathFromUtf8(work / ".git").c_str()) & FILE_ATTRIBUTE_HIDDEN)) {
        expected.insert(expected.begin(), ".git");
    }
#else
    // A leading dot hides a folder; links to folders count as folders, links
    // to anything else do not.
    work.Make({"links/real", "links/.hidden"});
    std::filesystem::create_directory_symlink(PathFromUtf8(work / "links/real"), PathFromUtf8(work / "links/to folder"));
    work.Write("links/file.txt", "");
    std::filesystem::create_symlink(PathFromUtf8(work / "links/file.txt"), PathFromUtf8(work / "links/to file"));
    std::filesystem::create_symlink(PathFromUtf8(work / "links/gone"), PathFromUtf8(work / "links/broken"));
    std::filesystem::create_directory_symlink(PathFromUtf8(work / "links/real"),
                                              PathFromUtf8(work / "links/.hidden link"));
    std::vector<std::string> expected = {"10", "100", "9", "A", "b", "c10", "c2", "links", "system", "図面", "隠し"};
#endif
    FolderModel model;
    ASSERT_TRUE(OpenAndRead(model, work.Path()));
    EXPECT_EQ(Below(model), expected);
#ifndef _WIN32
    ASSERT_TRUE(OpenAndRead(model, work / "links"));
    EXPECT_EQ(Below(model), (std::vector<std::string>{"real", "to folder"}));
#endif
}

TEST_F(FolderModelTest, ATypedPrefixFindsTheFirstSubfolderThatStartsSoLetterCaseAndWidthAside) {
    for (const std::string_view folder : testing::kWidthFolders) work.Make({folder});
    // In Explorer's order on Windows, by bytes here: the same for these.
    FolderModel model;
    ASSERT_TRUE(OpenAndRead(model, work.Path()));
    const int first = static_cast<int>(model.Chain().size());
    const std::string current(model.TextAt(first - 1));
    const auto rowOf = [&model](std::string_view name) {
        for (int row = 0; row < model.Count(); ++row) {
            if (!model.InChain(row) && model.TextAt(row) == name) return row;
        }
        return -1;
    };
    const struct {
        const char* what;
        std::vector<std::string_view> typed;  // each at once, within the pause
        const char* found;                    // nullptr: none
    } cases[] = {
        {"one letter, of two names that start so the first", {"j"}, "Job-0123"},
        {"letter by letter", {"j", "o", "b", "-", "0", "4"}, "job-0456"},
        {"nothing starts so", {"x"}, nullptr},
        {"a letter more than any name has", {"apple", "x"}, nullptr},
        {"the name of a folder in the chain", {current}, nullptr},
    };
    std::int64_t now = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        now += 10000;  // after a pause: a new prefix
        int row = -2;
        for (const std::string_view typed : c.typed) row = model.TypedRow(typed, ++now, 1000);
        EXPECT_EQ(row, c.found ? rowOf(c.found) : -1);
    }
    for (const testing::WidthCase& c : testing::kWidthCases) {
        SCOPED_TRACE(c.what);
        now += 10000;
        EXPECT_EQ(model.TypedRow(c.typed, now, 1000), rowOf(c.found));
    }
    // Within the pause the prefix grows; after it, it starts again.
    now += 10000;
    EXPECT_EQ(model.TypedRow("a", now, 1000), rowOf("Apple"));
    EXPECT_EQ(model.TypedRow("j", now + 500, 1000), -1);
    EXPECT_EQ(model.TypedRow("j", now + 2000, 1000), rowOf("Job-0123"));
    // Another folder opened starts it again too.
    ASSERT_TRUE(OpenAndRead(model, work / "Apple"));
    ASSERT_TRUE(OpenAndRead(model, work.Path()));
    EXPECT_EQ(model.TypedRow("作", now + 2100, 1000), rowOf("作業 2024"));
}

// A read overtaken by another folder: however late its answer comes, the
// list shows the folder it is in, and the old read was told to stop.
TEST_F(FolderModelTest, AReadOvertakenByAnotherFolderIsDropped) {
    work.Make({"old/stale", "new/fresh"});
    const struct {
        const char* what;
        // Whether the old read answers, and its number is posted, before the
        // new folder is chosen (the message still on its way).
        bool answeredFirst;
    } cases[] = {
        {"the old read answers after the new folder is chosen", false},
        {"the old read's answer is on its way when the new folder is chosen", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        held = std::make_shared<HeldReader>();
        FolderModel model(held);
        held->HoldEntering(work / "old");
        ASSERT_TRUE(Open(model, work / "old"));
        ASSERT_TRUE(held->WaitUntilWaiting(1));
        if (c.answeredFirst) {
            held->LetGo();
            // What the folder is, then its subfolders.
            ASSERT_TRUE(WaitForPosts(2));
        }
        ASSERT_TRUE(Open(model, work / "new"));
        EXPECT_EQ(model.Path(), work / "new");
        EXPECT_TRUE(model.Reading());
        JoinReads();
        EXPECT_EQ(Posted(), c.answeredFirst ? 4u : 2u);
        EXPECT_EQ(Deliver(model), 1);
        EXPECT_FALSE(model.Reading());
        EXPECT_EQ(model.Chain().back(), work / "new");
        EXPECT_EQ(Below(model), std::vector<std::string>{"fresh"});
        EXPECT_EQ(held->Started(), (std::vector<std::string>{work / "new", work / "old"}));
        EXPECT_EQ(held->Stopped(), c.answeredFirst ? std::vector<std::string>{} : std::vector<std::string>{work / "old"});
        EndReads();
    }
}

// Closing the window during a read: the read is told to stop and posts
// nothing, however late it ends.
TEST_F(FolderModelTest, AReadOfAListThatClosedPostsNothing) {
    work.Make({"sub"});
    held = std::make_shared<HeldReader>();
    {
        FolderModel model(held);
        held->HoldEntering(work.Path());
        ASSERT_TRUE(Open(model, work.Path()));
        ASSERT_TRUE(held->WaitUntilWaiting(1));
        model.Close();
        EXPECT_FALSE(model.Reading());
    }
    JoinReads();
    EXPECT_EQ(held->Stopped(), std::vector<std::string>{work.Path()});
    EXPECT_EQ(Posted(), 0u);
}

// A drawing goes only into a folder the list shows and knows: not while the
// folder is still being opened (its disk may never answer), not into one
// that is now something else under the same path (an unmounted drive's
// empty mount point, a folder put in the place of another), and never
// anywhere when the list holds no folder.
TEST_F(FolderModelTest, ConvertWritesOnlyIntoTheFolderTheListKnows) {
    work.Write("PreData.txt", "0\r\nSECTION\r\n2\r\nENTITIES\r\n");
    const fixtures::WorkingFolder working(PathFromUtf8(work.Path()));
    const auto replace = [this](const std::string& folder) {
        std::filesystem::rename(PathFromUtf8(folder), PathFromUtf8(work / "moved away"));
        std::filesystem::create_directory(PathFromUtf8(folder));
    };
    const auto remove = [](const std::string& folder) { std::filesystem::remove_all(PathFromUtf8(folder)); };
    enum class Held { Nothing, Entering, Listing };
    const struct {
        const char* what;
        Held held;                                       // what of the folder's read does not answer
        std::function<void(const std::string&)> change;  // done to the folder once it is open
        MessageKind kind;
    } cases[] = {
        {"the folder as it was opened", Held::Nothing, nullptr, MessageKind::Converted},
        {"a folder whose subfolders are still being read", Held::Listing, nullptr, MessageKind::Converted},
        {"a folder still being opened", Held::Entering, nullptr, MessageKind::FolderNotFound},
        {"a folder put in the place of the one opened", Held::Nothing, replace, MessageKind::FolderNotFound},
        {"a folder removed after it was opened", Held::Nothing, remove, MessageKind::FolderNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(PathFromUtf8(work / "moved away"));
        work.Make({"jobs/a"});
        held = std::make_shared<HeldReader>();
        FolderModel model(held);
        switch (c.held) {
            case Held::Nothing:
                ASSERT_TRUE(OpenAndRead(model, work / "jobs"));
                break;
            case Held::Entering:
                held->HoldEntering(work / "jobs");
                ASSERT_TRUE(Open(model, work / "jobs"));
                ASSERT_TRUE(held->WaitUntilWaiting(1));
                break;
            case Held::Listing:
                held->Hold(work / "jobs");
                ASSERT_TRUE(Open(model, work / "jobs"));
                // What the folder is was posted before its listing began.
                ASSERT_TRUE(held->WaitUntilWaiting(1));
                EXPECT_EQ(Deliver(model), 0);
                EXPECT_TRUE(model.Reading());
                EXPECT_EQ(settled.back(), FolderModel::Settled::Entered);
                break;
        }
        if (c.change) c.change(work / "jobs");
        ListWindow window(model);
        RunConvertCommand(window);
        EXPECT_EQ(window.kinds, std::vector<MessageKind>{c.kind});
        EXPECT_EQ(std::filesystem::exists(PathFromUtf8(work / "jobs/flight.dxf")), c.kind == MessageKind::Converted);
        EXPECT_FALSE(std::filesystem::exists(PathFromUtf8(work / "moved away/flight.dxf")));
        EndReads();
        remove(work / "jobs");
    }
}

// What a read finds decides the folder: one that may be entered is the
// current folder whether or not it can be listed (a drop folder); one that
// is gone, or is a file, takes the list back to the folder before, or, with
// none before, leaves it without a folder, into which nothing is written.
TEST_F(FolderModelTest, AFolderIsOpenWhenItCanBeEnteredListedOrNot) {
    work.Make({"start/inner", "refused/inner", "gone/inner"});
    work.Write("notes.txt", "not a folder");
    using Settled = FolderModel::Settled;
    const struct {
        const char* what;
        bool fromStart;       // opened from work/start, else with no folder before
        std::string folder;
        Settled settled;
        std::string path;     // where the list is after it
        std::size_t rows;     // below the chain
    } cases[] = {
        {"a folder that cannot be listed", true, work / "refused", Settled::Opened, work / "refused", 0},
        {"the folder is removed before it is checked", true, work / "gone", Settled::Refused, work / "start", 1},
        {"a file", true, work / "notes.txt", Settled::Refused, work / "start", 1},
        {"a folder that cannot be listed, as the first", false, work / "refused", Settled::Opened, work / "refused", 0},
        {"nothing there, as the first", false, work / "missing", Settled::Refused, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        work.Make({"gone/inner"});
        held = std::make_shared<HeldReader>();
        held->Fail(work / "refused");
        FolderModel model(held);
        if (c.fromStart) {
            ASSERT_TRUE(OpenAndRead(model, work / "start"));
        }
        held->HoldEntering(c.folder);
        settled.clear();
        ASSERT_TRUE(Open(model, c.folder));
        ASSERT_TRUE(held->WaitUntilWaiting(1));
        EXPECT_EQ(model.Path(), c.folder);
        EXPECT_FALSE(model.Identity());
        if (c.folder == work / "gone") std::filesystem::remove_all(PathFromUtf8(c.folder));
        JoinReads();
        EXPECT_EQ(Deliver(model), 1);
        EXPECT_EQ(settled, std::vector<Settled>{c.settled});
        EXPECT_FALSE(model.Reading());
        EXPECT_EQ(model.Path(), c.path);
        EXPECT_EQ(model.Identity().has_value(), !c.path.empty());
        if (!c.path.empty()) {
            EXPECT_EQ(model.Identity(), IdentityOf(c.path));
            EXPECT_EQ(model.Listable(), c.rows != 0);
        }
        EXPECT_EQ(model.Chain(), c.path.empty() ? std::vector<std::string>{} : FolderChain(c.path));
        EXPECT_EQ(model.SubfolderNames().size(), c.rows);
        EndReads();
    }
}

// What a row shows for a name: UTF-8 as it is, a control character by its
// code point, code page 932 decoded and marked, other bytes by their codes;
// and no two siblings read alike, whatever their names.
TEST(ShownNamesTest, EveryNameReadsAsItselfAndNoTwoSiblingsAlike) {
    const std::string zumen932 = "\x90\x7D\x96\xCA";  // 図面 in code page 932
    const std::string zumenBroken = "\xEF\xBF\xBD}\xEF\xBF\xBD\xEF\xBF\xBD";  // as a lossy decoding writes it
    const struct {
        const char* what;
        std::vector<std::string> names;
        std::vector<std::string> shown;
    } cases[] = {
        {"UTF-8 names as they are", {"図面", "job 1", "𠮷野"}, {"図面", "job 1", "𠮷野"}},
        {"line breaks and other controls by their code points",
         {"line1\nline2", "line1\nother", "tab\there", "esc\x1B[2J"},
         {"line1<U+000A>line2", "line1<U+000A>other", "tab<U+0009>here", "esc<U+001B>[2J"}},
        {"code page 932, decoded and marked", {zumen932}, {"図面 (Shift_JIS)"}},
        {"bytes of no encoding by their codes, UTF-8 around them kept", {"a\xFF" "b図"}, {"a<0xFF>b図"}},
        {"a code page 932 name beside its lossy UTF-8 twin",
         {zumen932, zumenBroken},
         {"図面 (Shift_JIS)", zumenBroken}},
        {"a code page 932 name beside a UTF-8 name that reads as it is shown",
         {zumen932, "図面 (Shift_JIS)"},
         {"図面 (Shift_JIS) <0x90><0x7D><0x96><0xCA>", "図面 (Shift_JIS)"}},
        {"a line break beside a UTF-8 name that reads as it is shown",
         {"a\nb", "a<U+000A>b"},
         {"a<U+000A>b <0x61><0x0A><0x62>", "a<U+000A>b"}},
        {"two names that read alike even by their bytes",
         {"a\nb", "a<U+000A>b <0x61><0x0A><0x62>", "a<U+000A>b"},
         {"a<U+000A>b <0x61><0x0A><0x62>", "a<U+000A>b <0x61><0x0A><0x62> (2)", "a<U+000A>b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShownNames(c.names), c.shown);
    }
}

#ifndef _WIN32
// On Linux a name is bytes: a folder named in code page 932 beside its lossy
// UTF-8 twin is a row of its own, opens itself, and the drawing's path is
// made of its bytes.
TEST_F(FolderModelTest, AFolderNamedInAnotherEncodingOpensItselfNotItsTwin) {
    const std::string zumen932 = "\x90\x7D\x96\xCA";
    const std::string zumenBroken = "\xEF\xBF\xBD}\xEF\xBF\xBD\xEF\xBF\xBD";
    work.Make({zumen932 + "/only here", zumenBroken + "/twin's"});
    work.Write("PreData.txt", "0\r\nSECTION\r\n2\r\nENTITIES\r\n");
    const fixtures::WorkingFolder working(PathFromUtf8(work.Path()));
    FolderModel model;
    ASSERT_TRUE(OpenAndRead(model, work.Path()));
    const int first = static_cast<int>(model.Chain().size());
    ASSERT_EQ(model.Count(), first + 2);
    std::vector<std::string> texts;
    for (int row = first; row < model.Count(); ++row) texts.emplace_back(model.TextAt(row));
    const auto at = std::find(texts.begin(), texts.end(), "図面 (Shift_JIS)");
    ASSERT_NE(at, texts.end()) << ::testing::PrintToString(texts);
    const int row = first + static_cast<int>(at - texts.begin());
    EXPECT_EQ(model.FolderAt(row), work / zumen932);

    ASSERT_TRUE(OpenAndRead(model, model.FolderAt(row)));
    EXPECT_EQ(model.Path(), work / zumen932);
    EXPECT_EQ(model.TextAt(first), "図面 (Shift_JIS)");
    EXPECT_EQ(Below(model), std::vector<std::string>{"only here"});
    ListWindow window(model);
    RunConvertCommand(window);
    EXPECT_EQ(window.kinds, std::vector<MessageKind>{MessageKind::Converted});
    EXPECT_TRUE(std::filesystem::exists(PathFromUtf8(work / zumen932 + "/flight.dxf")));
    EXPECT_FALSE(std::filesystem::exists(PathFromUtf8(work / zumenBroken + "/flight.dxf")));
}
#endif

}  // namespace
}  // namespace velmoric::facts
