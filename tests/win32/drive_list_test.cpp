// The drive list: the roots offered, how they are shown, and a change of
// drive with the drives a test gives, among them one that cannot be read;
// labels that come slowly, as those of a disk that has spun down to sleep.
#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <memory>

#include "tests/win32/accessibility_client.h"
#include "tests/facts/held_label_reader.h"
#include "ui/win32/paths.h"
#include "core/utf16.h"
#include "tests/win32/win32_test_support.h"

namespace velmoric::win32 {
namespace {

using namespace testing;

class DriveListTest : public WindowFixture {
protected:
    // Selects the entry of root and sends the change a user's choice sends.
    static void Choose(Velmoric& window, const std::wstring& root) {
        DriveList& drive1 = window.Drive1();
        int index = -1;
        for (std::size_t i = 0; i < drive1.Roots().size(); ++i) {
            if (drive1.Roots()[i] == root) index = static_cast<int>(i);
        }
        ASSERT_GE(index, 0) << WideToUtf8(root);
        drive1.Select(index);
        SendMessageW(window.Handle(), WM_COMMAND, MAKEWPARAM(ControlId("Drive1"), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(drive1.Handle()));
        Pump(window.Handle());
    }
    static std::vector<std::wstring> Rows(const DriveList& drive1) {
        std::vector<std::wstring> rows;
        for (int i = 0; i < static_cast<int>(drive1.Roots().size()); ++i) rows.push_back(drive1.TextAt(i));
        return rows;
    }
};

TEST_F(DriveListTest, OffersEachRootOnceInLetterOrderShownAsLetterAndColon) {
    const auto window = OpenWindow([] {
        return std::vector<std::wstring>{L"z:", L"C:\\", L"d:/", L"c", L"D:\\"};
    });
    const DriveList& drive1 = window->Drive1();
    EXPECT_EQ(drive1.Roots(), (std::vector<std::wstring>{L"C:\\", L"D:\\", L"Z:\\"}));
    ASSERT_EQ(SendMessageW(drive1.Handle(), CB_GETCOUNT, 0, 0), 3);
    for (int i = 0; i < 3; ++i) {
        const std::wstring text = drive1.TextAt(i);
        const std::wstring letter(1, static_cast<wchar_t>(std::towlower(drive1.Roots()[i][0])));
        SCOPED_TRACE(WideToUtf8(text));
        EXPECT_EQ(text.substr(0, 2), letter + L":");
        EXPECT_TRUE(text.size() == 2 || text.substr(2, 2) == L" [") ;
    }
    EXPECT_EQ(drive1.Drive(), L"C:\\");
}

TEST_F(DriveListTest, TheSystemsDrivesAreRootsOfLetters) {
    const std::vector<std::wstring> roots = SystemDriveRoots();
    EXPECT_NE(std::find(roots.begin(), roots.end(), L"C:\\"), roots.end());
    for (const std::wstring& root : roots) {
        EXPECT_EQ(root.size(), 3u);
        EXPECT_EQ(root.substr(1), L":\\");
    }
}

TEST_F(DriveListTest, ChangeMovesTheFolderListToTheDrivesCurrentFolder) {
    const std::wstring drive = TestDrive();
    if (drive.empty()) GTEST_SKIP() << "VELMORIC_TEST_DRIVE names no drive for this test";
    const auto window = OpenWindow();
    FolderList& dir1 = window->Dir1();
    ASSERT_TRUE(SamePath(dir1.Path(), work.Path()));

    // A drive the process has not been on: its root.
    Choose(*window, drive);
    EXPECT_EQ(window->Drive1().Drive(), drive);
    EXPECT_EQ(dir1.Path(), drive);
    EXPECT_EQ(dir1.TextAt(0), drive);
    // Back on the working folder's drive: the working folder.
    Choose(*window, L"C:\\");
    EXPECT_TRUE(SamePath(dir1.Path(), work.Path()));

    // A drive with a current folder that Windows keeps for it.
    TempFolder onDrive(drive);
    const std::wstring letter = drive.substr(0, 2);
    ASSERT_TRUE(SetEnvironmentVariableW((L"=" + letter).c_str(), onDrive.Path().c_str()));
    Choose(*window, drive);
    EXPECT_TRUE(SamePath(dir1.Path(), onDrive.Path()));
    SetEnvironmentVariableW((L"=" + letter).c_str(), nullptr);
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(DriveListTest, ADriveThatCannotBeReadLeavesBothListsWhereTheyWere) {
    const auto window = OpenWindow();
    const std::wstring unmapped = UnmappedDrive();
    ASSERT_FALSE(unmapped.empty());
    const int selected = window->Drive1().Selected();
    const std::wstring path = window->Dir1().Path();
    const int count = window->Dir1().Count();

    // Found to be no folder off the window's thread; then both lists go
    // back.
    Choose(*window, unmapped);
    ASSERT_TRUE(WaitForSubfolders(*window));
    EXPECT_EQ(window->Drive1().Selected(), selected);
    EXPECT_EQ(window->Drive1().Drive(), L"C:\\");
    EXPECT_EQ(window->Dir1().Path(), path);
    EXPECT_EQ(window->Dir1().Count(), count);
    // Nothing from the window, nor a box of the system's.
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(FindWindowW(L"#32770", nullptr), nullptr);
}

TEST_F(DriveListTest, TypingADrivesLetterChoosesItLetterCaseAndWidthAside) {
    const std::wstring drive = TestDrive();
    if (drive.empty()) GTEST_SKIP() << "VELMORIC_TEST_DRIVE names no drive for this test";
    const auto window = OpenWindow();
    const wchar_t lower = static_cast<wchar_t>(std::towlower(drive[0]));
    const wchar_t upper = static_cast<wchar_t>(std::towupper(drive[0]));
    const struct {
        const char* what;
        std::wstring typed;
    } cases[] = {
        {"small letter", std::wstring(1, lower)},
        {"capital letter", std::wstring(1, upper)},
        {"full-width letter", std::wstring(1, static_cast<wchar_t>(lower - L'a' + L'ａ'))},
        {"letter and colon", std::wstring{upper, L'：'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Choose(*window, L"C:\\");
        ASSERT_TRUE(WaitForSubfolders(*window));
        ASSERT_TRUE(SamePath(window->Dir1().Path(), work.Path()));
        // What was typed before has paused.
        Sleep(GetDoubleClickTime() + 50);
        SetFocus(window->Drive1().Handle());
        TypeText(window->Handle(), c.typed);
        EXPECT_EQ(window->Drive1().Drive(), drive);
        EXPECT_EQ(window->Dir1().Path(), drive);
    }
    // A letter of no drive leaves both lists.
    Sleep(GetDoubleClickTime() + 50);
    TypeText(window->Handle(), L"q");
    EXPECT_EQ(window->Drive1().Drive(), drive);
    EXPECT_EQ(window->Dir1().Path(), drive);
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(DriveListTest, CurrentFolderOfADriveIsTheWorkingFolderOnItsOwnDrive) {
    EXPECT_TRUE(SamePath(CurrentFolderOf(L"C:\\"), work.Path()));
    if (!TestDrive().empty()) {
        EXPECT_EQ(CurrentFolderOf(TestDrive()), TestDrive());
    }
}

using facts::testing::HeldLabelReader;

// A label that takes seconds holds back nothing: the window is made without
// a read, shows the letters at once, converts, and takes a drive chosen by
// its letter while the labels are held; each label then comes into its row,
// the chosen drive still selected; a label that never comes leaves its
// letter alone, and closing the window waits for none of them.
TEST_F(DriveListTest, TheWindowShowsAndConvertsWhileALabelTakesSeconds) {
    const std::wstring drive = TestDrive();
    if (drive.empty()) GTEST_SKIP() << "VELMORIC_TEST_DRIVE names no drive for this test";
    const std::wstring unmapped = UnmappedDrive();
    const auto reader = std::make_shared<HeldLabelReader>();
    reader->Label("C:\\", "システム");
    reader->Label(WideToUtf8(drive), "Data");
    reader->Hold("C:\\");
    reader->Hold(WideToUtf8(drive));
    reader->Hold(WideToUtf8(unmapped));
    work.Write(L"PreData.txt", kTemplate);

    auto window = std::make_unique<Velmoric>(TestDrives, GetModuleHandleW(nullptr), nullptr, reader);
    Pump(window->Handle());
    // Made, not yet drawn: no label is asked for.
    EXPECT_EQ(reader->Waiting(), 0u);
    EXPECT_EQ(reader->Ended(), 0u);
    ShowWindow(window->Handle(), SW_SHOWNORMAL);
    SetForegroundWindow(window->Handle());
    UpdateWindow(window->Handle());
    ASSERT_TRUE(PumpUntil(window->Handle(), [&] { return reader->Waiting() == 3; }));
    const std::uint64_t heldSince = GetTickCount64();

    DriveList& drive1 = window->Drive1();
    EXPECT_TRUE(IsWindowVisible(window->Handle()));
    EXPECT_TRUE(drive1.ReadingLabels());
    std::vector<std::wstring> letters;
    for (const std::wstring& root : drive1.Roots()) letters.push_back(ShortDriveText(root));
    EXPECT_EQ(Rows(drive1), letters);
    EXPECT_EQ(RowsReadFromOutside(drive1.Handle()), letters);
    EXPECT_EQ(drive1.Drive(), L"C:\\");

    // Converts into the working folder.
    const std::string_view boxes[] = {"Text1", "Text4", "Text2", "Text5", "Text3"};
    const wchar_t* texts[] = {L"100", L"300", L"150", L"1000", L"flight"};
    for (std::size_t i = 0; i < 5; ++i) SetWindowTextW(window->Control(boxes[i]), texts[i]);
    SendMessageW(window->Control("Command1"), BM_CLICK, 0, 0);
    Pump(window->Handle());
    EXPECT_EQ(messages.texts, std::vector<std::wstring>{L"変換しました"});
    EXPECT_TRUE(Exists(work / L"flight.dxf"));

    // Takes the test drive by its letter.
    SetFocus(drive1.Handle());
    TypeText(window->Handle(), std::wstring(1, static_cast<wchar_t>(std::towlower(drive[0]))));
    EXPECT_EQ(drive1.Drive(), drive);
    EXPECT_EQ(window->Dir1().Path(), drive);
    EXPECT_EQ(reader->Waiting(), 3u);
    // Seconds, as a disk waking up takes them.
    while (GetTickCount64() - heldSince < 2000) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        Pump(window->Handle());
    }

    reader->LetGo();
    ASSERT_TRUE(PumpUntil(window->Handle(), [&] { return !drive1.ReadingLabels(); }));
    std::vector<std::wstring> labelled = letters;
    for (std::size_t i = 0; i < labelled.size(); ++i) {
        if (drive1.Roots()[i] == L"C:\\") labelled[i] += L" [システム]";
        if (drive1.Roots()[i] == drive) labelled[i] += L" [Data]";
    }
    EXPECT_EQ(Rows(drive1), labelled);
    EXPECT_EQ(RowsReadFromOutside(drive1.Handle()), labelled);
    EXPECT_EQ(drive1.Drive(), drive);
    EXPECT_EQ(window->Dir1().Path(), drive);
    EXPECT_EQ(messages.texts.size(), 1u);

    // Closing while a label is read neither waits for it nor takes it.
    reader->Hold("C:\\");
    auto again = std::make_unique<Velmoric>(TestDrives, GetModuleHandleW(nullptr), nullptr, reader);
    ShowWindow(again->Handle(), SW_SHOWNORMAL);
    UpdateWindow(again->Handle());
    ASSERT_TRUE(PumpUntil(again->Handle(), [&] { return reader->Waiting() == 1; }));
    SendMessageW(again->Control("Command2"), BM_CLICK, 0, 0);
    EXPECT_EQ(again->Handle(), nullptr);
    again.reset();
    EXPECT_TRUE(TakeQuit());
    reader->LetGo();
    ASSERT_TRUE(reader->WaitUntilEnded(6));
    Pump(window->Handle());
    EXPECT_EQ(Rows(drive1), labelled);
}

}  // namespace
}  // namespace velmoric::win32
