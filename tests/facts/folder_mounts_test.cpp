// The folder list against real mounts, in a mount namespace of the test's
// own (Linux, as root; skipped otherwise): a drive unmounted after it was
// chosen, a drive mounted at a folder named in code page 932, and a share
// that never answers, reached directly or through a link.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/convert.h"
#include "core/path.h"
#include "tests/core/test_support.h"
#include "tests/facts/list_window.h"
#include "tests/facts/mounts.h"
#include "ui/facts/folder_model.h"

namespace velmoric::facts {
namespace {

using testing::DeadShare;
using testing::ListWindow;
using testing::TmpfsMount;
using testing::WhyNoMounts;

constexpr std::string_view kTemplate = "0\r\nSECTION\r\n2\r\nENTITIES\r\n";

class FolderMountsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string why = WhyNoMounts();
        if (!why.empty()) GTEST_SKIP() << "skipped, " << why;
        top_ = Utf8FromPath(dir_.path());
        std::ofstream(dir_.path() / "PreData.txt", std::ios::binary) << kTemplate;
    }

    std::string At(std::string_view below) const { return JoinFolderPath(top_, below); }
    static void MakeFolder(const std::string& path) { std::filesystem::create_directories(PathFromUtf8(path)); }

    // Opens folder and runs its read here, to its end (at most 10 s).
    static bool OpenAndRead(FolderModel& model, const std::string& folder) {
        std::string full;
        if (model.Choose(folder, full) != FolderModel::Choice::Other) return false;
        model.Open(std::move(full));
        std::optional<SubfolderRead> read = model.TakeRead();
        std::vector<std::uint64_t> posted;
        std::thread([&] { read->Run([&](std::uint64_t number) { posted.push_back(number); }); }).join();
        for (const std::uint64_t number : posted) {
            if (std::optional<FolderAnswer> answer = model.TakeAnswer(number)) model.Settle(std::move(*answer));
        }
        return !model.Reading();
    }

    fixtures::TempDir dir_;
    std::string top_;
};

// A drive chosen, then unmounted: its empty mount point is a folder on
// another disk, and nothing goes there.
TEST_F(FolderMountsTest, ADriveUnmountedAfterItWasChosenTakesNoDrawing) {
    const fixtures::WorkingFolder working(dir_.path());
    const std::string stick = At("stick");
    MakeFolder(stick);
    TmpfsMount mounted(stick);
    ASSERT_TRUE(mounted.Mounted());
    FolderModel model;
    ASSERT_TRUE(OpenAndRead(model, stick));
    ListWindow window(model);
    RunConvertCommand(window);
    EXPECT_EQ(window.kinds, std::vector<MessageKind>{MessageKind::Converted});

    mounted.Unmount();
    ListWindow afterwards(model);
    RunConvertCommand(afterwards);
    EXPECT_EQ(afterwards.kinds, std::vector<MessageKind>{MessageKind::FolderNotFound});
    EXPECT_FALSE(std::filesystem::exists(PathFromUtf8(stick + "/flight.dxf")));
}

// The working folder a drive mounted at a folder named in code page 932 (図面),
// which cannot be listed: the list opens it by its bytes, reads its name, and
// the drawing goes there.
TEST_F(FolderMountsTest, AWorkingFolderNamedInCodePage932IsTheCurrentFolder) {
    const std::string zumen = At("\x90\x7D\x96\xCA");
    MakeFolder(zumen);
    TmpfsMount mounted(zumen);
    ASSERT_TRUE(mounted.Mounted());
    std::filesystem::copy_file(dir_.path() / "PreData.txt", PathFromUtf8(zumen + "/PreData.txt"));
    std::filesystem::permissions(PathFromUtf8(zumen), std::filesystem::perms(0300));
    const fixtures::WorkingFolder working(PathFromUtf8(zumen));
    FolderModel model;
    ASSERT_TRUE(OpenAndRead(model, FullFolderPath(".")));
    EXPECT_EQ(model.Path(), zumen);
    EXPECT_EQ(model.TextAt(static_cast<int>(model.Chain().size()) - 1), "図面 (Shift_JIS)");
    ListWindow window(model);
    RunConvertCommand(window);
    EXPECT_EQ(window.kinds, std::vector<MessageKind>{MessageKind::Converted});
    EXPECT_TRUE(std::filesystem::exists(PathFromUtf8(zumen + "/flight.dxf")));
}

// A share that never answers holds its own folder's read and nothing else:
// chosen, it stays being opened and takes no drawing while another folder
// opens; a link into it costs its own row of its folder, not the list.
TEST_F(FolderMountsTest, AShareThatNeverAnswersHoldsOnlyItsOwnRead) {
    const fixtures::WorkingFolder working(dir_.path());
    const std::string share = At("share");
    MakeFolder(share);
    MakeFolder(At("jobs/real"));
    std::filesystem::create_directory_symlink(PathFromUtf8(share + "/inner"), PathFromUtf8(At("jobs/to share")));
    std::filesystem::create_directory_symlink(PathFromUtf8(At("jobs/real")), PathFromUtf8(At("jobs/to real")));
    DeadShare dead(share);
    ASSERT_TRUE(dead.Mounted());

    FolderModel model;
    std::string folder;
    ASSERT_EQ(model.Choose(share, folder), FolderModel::Choice::Other);
    model.Open(folder);
    std::optional<SubfolderRead> read = model.TakeRead();
    ASSERT_TRUE(read);
    // Nothing waits for this thread: it ends when the share goes.
    std::thread([read = std::move(*read)] { read.Run([](std::uint64_t) {}); }).detach();
    EXPECT_TRUE(model.Opening());
    // Refused without a look at the share, which would never answer.
    ListWindow window(model);
    RunConvertCommand(window);
    EXPECT_EQ(window.kinds, std::vector<MessageKind>{MessageKind::FolderNotFound});

    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(OpenAndRead(model, At("jobs")));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(model.SubfolderNames(), (std::vector<std::string>{"real", "to real"}));
}

}  // namespace
}  // namespace velmoric::facts
