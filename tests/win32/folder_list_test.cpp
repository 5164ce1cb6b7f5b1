// The Win32 folder list: the chain and its indent as the list box draws and
// gives them, opening by double-click and Enter against highlighting by
// single click, arrow keys and typed letters, the writable Path, each row's
// text, a folder of 10,000 in Explorer's order, and what the window does
// while subfolders are read on a thread of their own: it shows and answers,
// a read that is no longer wanted adds no row, and closing waits for none.
// Which folders are hidden, the order, the rows' texts and depths, and the
// reads themselves are the model's (tests/facts/folder_model_test.cpp, run
// under Wine too).
#include <tuple>

#include "tests/win32/accessibility_client.h"
#include "tests/facts/held_reader.h"
#include "tests/facts/width_cases.h"
#include "tests/win32/list_rows.h"
#include "ui/win32/paths.h"
#include "core/utf16.h"
#include "tests/win32/win32_test_support.h"

namespace velmoric::win32 {
namespace {

using namespace testing;

class FolderListTest : public WindowFixture {
protected:
    // The texts the list shows, top to bottom.
    static std::vector<std::wstring> Entries(const FolderList& list) {
        std::vector<std::wstring> entries;
        for (int row = 0; row < list.Count(); ++row) entries.push_back(list.TextAt(row));
        return entries;
    }
    static int RowOf(const FolderList& list, std::wstring_view text) {
        for (int row = 0; row < list.Count(); ++row) {
            if (list.TextAt(row) == text) return row;
        }
        return -1;
    }
    // The middle of an entry, in the list's client coordinates.
    static LPARAM PointOf(const FolderList& list, int row) {
        RECT item = {};
        SendMessageW(list.Handle(), LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return MAKELPARAM(item.left + 40, (item.top + item.bottom) / 2);
    }
    static void Click(HWND window, const FolderList& list, int row) {
        PostMessageW(list.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, PointOf(list, row));
        PostMessageW(list.Handle(), WM_LBUTTONUP, 0, PointOf(list, row));
        Pump(window);
    }
    static void DoubleClick(HWND window, const FolderList& list, int row) {
        Click(window, list, row);
        PostMessageW(list.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, PointOf(list, row));
        PostMessageW(list.Handle(), WM_LBUTTONUP, 0, PointOf(list, row));
        Pump(window);
    }
};

TEST_F(FolderListTest, ShowsTheChainFromTheRootIndentedThenTheSubfolders) {
    work.Make({L"作業\\図面\\2", L"作業\\図面\\1"});
    const auto window = OpenWindow();
    FolderList& dir1 = window->Dir1();
    ASSERT_TRUE(dir1.SetPath(work / L"作業\\図面"));
    ASSERT_TRUE(WaitForSubfolders(*window));
    EXPECT_EQ(dir1.Path(), work / L"作業\\図面");
    EXPECT_EQ(window->FolderPath(), WideToUtf8(work / L"作業\\図面"));

    const std::vector<std::wstring> chain = ChainOf(dir1.Path());
    ASSERT_GE(chain.size(), 3u);
    EXPECT_EQ(chain.front(), L"C:\\");
    const std::vector<std::wstring> entries = Entries(dir1);
    ASSERT_EQ(entries.size(), chain.size() + 2);
    EXPECT_EQ(entries[0], L"C:\\");
    EXPECT_EQ(entries[chain.size() - 2], L"作業");
    EXPECT_EQ(entries[chain.size() - 1], L"図面");
    EXPECT_EQ(entries[chain.size()], L"1");
    EXPECT_EQ(entries[chain.size() + 1], L"2");
    for (int row = 0; row < dir1.Count(); ++row) {
        EXPECT_EQ(dir1.DepthAt(row), std::min(row, static_cast<int>(chain.size()))) << row;
    }
    // The current folder is the highlighted one.
    EXPECT_EQ(dir1.Highlighted(), static_cast<int>(chain.size()) - 1);
    // Each row's text, which screen readers read, is what it shows.
    EXPECT_EQ(ReadRows(dir1.Handle()), entries);
}

TEST_F(FolderListTest, SingleClickAndArrowKeysHighlightDoubleClickAndEnterOpen) {
    work.Make({L"sub\\inner", L"other"});
    const auto window = OpenWindow();
    FolderList& dir1 = window->Dir1();
    int changes = 0;
    dir1.SetChangeHandler([&changes] { ++changes; });

    const int sub = RowOf(dir1, L"sub");
    ASSERT_GE(sub, 0);
    Click(window->Handle(), dir1, sub);
    EXPECT_EQ(dir1.Highlighted(), sub);
    EXPECT_EQ(dir1.Path(), work.Path());

    // A key sent reaches the list through the system's input queue: the
    // test waits for the highlight it moves, not for one pass of the loop.
    SetFocus(dir1.Handle());
    PressKey(window->Handle(), VK_UP);
    EXPECT_TRUE(PumpUntil(window->Handle(), [&] { return dir1.Highlighted() == sub - 1; }));
    PressKey(window->Handle(), VK_DOWN);
    EXPECT_TRUE(PumpUntil(window->Handle(), [&] { return dir1.Highlighted() == sub; }));
    EXPECT_EQ(dir1.Path(), work.Path());
    EXPECT_EQ(changes, 0);

    DoubleClick(window->Handle(), dir1, sub);
    EXPECT_EQ(dir1.Path(), work / L"sub");
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(WaitForSubfolders(*window));

    // Enter on the highlighted entry opens it; the dialog manager does not
    // get it.
    const int inner = RowOf(dir1, L"inner");
    ASSERT_GE(inner, 0);
    SendMessageW(dir1.Handle(), LB_SETCURSEL, static_cast<WPARAM>(inner), 0);
    SetFocus(dir1.Handle());
    PressKey(window->Handle(), VK_RETURN);
    EXPECT_TRUE(PumpUntil(window->Handle(), [&] { return dir1.Path() == work / L"sub\\inner"; }));
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(FolderListTest, DoubleClickOnAnAncestorGoesUpToIt) {
    work.Make({L"a\\b\\c"});
    const auto window = OpenWindow();
    FolderList& dir1 = window->Dir1();
    ASSERT_TRUE(dir1.SetPath(work / L"a\\b\\c"));
    const int a = RowOf(dir1, L"a");
    ASSERT_GE(a, 0);
    DoubleClick(window->Handle(), dir1, a);
    EXPECT_EQ(dir1.Path(), work / L"a");
    ASSERT_TRUE(WaitForSubfolders(*window));
    EXPECT_EQ(RowOf(dir1, L"b"), a + 1);
    EXPECT_EQ(dir1.DepthAt(a + 1), a + 1);

    DoubleClick(window->Handle(), dir1, 0);
    EXPECT_EQ(dir1.Path(), L"C:\\");
    EXPECT_EQ(dir1.TextAt(0), L"C:\\");
}

TEST_F(FolderListTest, PathIsWritableAndChangesOnlyOnARealChange) {
    work.Make({L"sub"});
    const auto window = OpenWindow();
    FolderList& dir1 = window->Dir1();
    int changes = 0;
    dir1.SetChangeHandler([&changes] { ++changes; });
    const std::vector<std::wstring> before = Entries(dir1);

    // What is no folder is found so off the window's thread: the list
    // shows it, then goes back (two changes).
    const struct {
        std::wstring given;
        bool refused;
        std::wstring path;
        int changes;
    } cases[] = {
        {work / L"missing", true, work.Path(), 2},
        {work / L"PreData.txt", true, work.Path(), 4},
        {work.Path() + L"\\", false, work.Path(), 4},
        {L"sub", false, work / L"sub", 5},
        {work / L"SUB", false, work / L"sub", 5},
        {work / L"sub\\..", false, work.Path(), 6},
        {L"C:\\", false, L"C:\\", 7},
    };
    work.Write(L"PreData.txt", kTemplate);
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.given));
        EXPECT_TRUE(dir1.SetPath(c.given));
        EXPECT_TRUE(WaitForSubfolders(*window));
        EXPECT_EQ(dir1.Path(), c.path);
        EXPECT_EQ(changes, c.changes);
        if (c.refused) {
            EXPECT_EQ(Entries(dir1), before);
        }
    }
    // The working folder is never changed by the list.
    wchar_t current[MAX_PATH + 1] = {};
    GetCurrentDirectoryW(MAX_PATH + 1, current);
    EXPECT_TRUE(SamePath(FullFolderPath(current), work.Path()));
}

TEST_F(FolderListTest, OpensAFolderOfTenThousandSubfolders) {
    work.Make({L"many"});
    for (int i = 1; i <= 10000; ++i) {
        ASSERT_TRUE(CreateDirectoryW((work / (L"many\\" + std::to_wstring(i))).c_str(), nullptr)) << i;
    }
    const auto window = OpenWindow();
    FolderList& dir1 = window->Dir1();
    ASSERT_TRUE(dir1.SetPath(work / L"many"));
    const int chain = static_cast<int>(ChainOf(dir1.Path()).size());
    EXPECT_EQ(dir1.Highlighted(), chain - 1);
    ASSERT_TRUE(WaitForSubfolders(*window));
    ASSERT_EQ(dir1.Count(), chain + 10000);
    ASSERT_EQ(SendMessageW(dir1.Handle(), LB_GETCOUNT, 0, 0), chain + 10000);
    // Every row reads as its folder, in Explorer's order, and the rows came
    // without moving the highlight or the rows shown.
    std::vector<std::wstring> names;
    for (int i = 1; i <= 10000; ++i) names.push_back(std::to_wstring(i));
    const std::optional<std::vector<std::wstring>> rows = ReadRows(dir1.Handle());
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), static_cast<std::size_t>(chain + 10000));
    const auto mismatch = std::mismatch(names.begin(), names.end(), rows->begin() + chain);
    EXPECT_TRUE(mismatch.first == names.end())
        << "the row of folder " << WideToUtf8(*mismatch.first) << " reads " << WideToUtf8(*mismatch.second);
    EXPECT_EQ(dir1.Highlighted(), chain - 1);
    EXPECT_EQ(SendMessageW(dir1.Handle(), LB_GETTOPINDEX, 0, 0), 0);
    EXPECT_EQ(dir1.TextAt(chain + 9), L"10");
    EXPECT_EQ(dir1.TextAt(chain + 9999), L"10000");
    // The list draws what it scrolls to.
    SendMessageW(dir1.Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(chain + 9990), 0);
    UpdateWindow(dir1.Handle());
    DoubleClick(window->Handle(), dir1, chain + 9999);
    EXPECT_EQ(dir1.Path(), work / L"many\\10000");
}

// Typing the first letters of a subfolder's name.
class TypeAheadTest : public FolderListTest {
protected:
    void SetUp() override {
        std::vector<std::wstring> folders{L"図面", L"other\\Job-9"};
        for (const std::string_view folder : facts::testing::kWidthFolders) folders.push_back(Utf8ToWide(folder));
        work.Make(folders);
        window = OpenWindow();
        ASSERT_TRUE(window);
        SetFocus(window->Dir1().Handle());
        window->Dir1().SetChangeHandler([this] { ++changes; });
    }
    // Opens the working folder afresh: the highlight on it, nothing typed.
    void Restart() {
        FolderList& dir1 = window->Dir1();
        ASSERT_TRUE(dir1.SetPath(work / L"other"));
        ASSERT_TRUE(dir1.SetPath(work.Path()));
        ASSERT_TRUE(WaitForSubfolders(*window));
        changes = 0;
    }
    // The name of the highlighted row.
    std::wstring HighlightedName() const { return window->Dir1().TextAt(window->Dir1().Highlighted()); }

    std::unique_ptr<Velmoric> window;
    int changes = 0;
};

TEST_F(TypeAheadTest, TypedLettersHighlightTheFirstSubfolderThatStartsSoLetterCaseAndWidthAside) {
    const std::wstring current = work.Path().substr(work.Path().rfind(L'\\') + 1);
    struct Case {
        const char* what;
        std::wstring typed;
        std::wstring highlighted;
    };
    std::vector<Case> cases = {
        {"one letter, of two that start so the first", L"j", L"Job-0123"},
        {"katakana committed by an input method", L"ジョ", L"ジョブ"},
        {"kanji", L"作", L"作業 2024"},
        {"nothing starts so", L"x", current},
        {"a letter more than any name has", L"applex", L"Apple"},
        {"a name in the chain only", L"velmoric-test", current},
    };
    for (const facts::testing::WidthCase& c : facts::testing::kWidthCases) {
        cases.push_back({c.what, Utf8ToWide(c.typed), Utf8ToWide(c.found)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        TypeText(window->Handle(), c.typed);
        EXPECT_EQ(HighlightedName(), c.highlighted);
        EXPECT_EQ(window->Dir1().Path(), work.Path());
        EXPECT_EQ(changes, 0);
    }
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(TypeAheadTest, APauseStartsANewPrefixAndEnterOpensWhatWasFound) {
    Restart();
    TypeText(window->Handle(), L"a");
    EXPECT_EQ(HighlightedName(), L"Apple");
    // Within the pause "aj" starts no name; after it "j" alone is sought.
    Sleep(GetDoubleClickTime() + 100);
    TypeText(window->Handle(), L"j");
    EXPECT_EQ(HighlightedName(), L"Job-0123");
    EXPECT_EQ(changes, 0);
    PressKey(window->Handle(), VK_RETURN);
    EXPECT_TRUE(PumpUntil(window->Handle(), [&] { return window->Dir1().Path() == work / L"Job-0123"; }));
    EXPECT_EQ(changes, 1);
}

// Records the accessibility events (WinEvents) of one window for as long as
// it lives, as a screen reader receives them.
class EventRecorder {
public:
    explicit EventRecorder(HWND window) : window_(window) {
        recorder_ = this;
        hook_ = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, Record, GetCurrentProcessId(), 0,
                                WINEVENT_OUTOFCONTEXT);
    }
    ~EventRecorder() {
        if (hook_) UnhookWinEvent(hook_);
        recorder_ = nullptr;
    }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    // Event, object and child of each, in order.
    std::vector<std::tuple<DWORD, LONG, LONG>> events;

private:
    static void CALLBACK Record(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
        if (recorder_ && window == recorder_->window_) recorder_->events.emplace_back(event, object, child);
    }

    static inline EventRecorder* recorder_ = nullptr;
    HWND window_;
    HWINEVENTHOOK hook_ = nullptr;
};

TEST_F(TypeAheadTest, ATypedLetterAnnouncesTheRowAsAnArrowKeyDoes) {
    Restart();
    FolderList& dir1 = window->Dir1();
    const int current = dir1.Highlighted();
    ASSERT_EQ(dir1.TextAt(current + 1), L"Apple");
    std::vector<std::tuple<DWORD, LONG, LONG>> byArrow;
    {
        const EventRecorder recorder(dir1.Handle());
        PressKey(window->Handle(), VK_DOWN);
        Pump(window->Handle());
        byArrow = recorder.events;
    }
    ASSERT_EQ(HighlightedName(), L"Apple");
    Restart();
    ASSERT_EQ(dir1.Highlighted(), current);
    std::vector<std::tuple<DWORD, LONG, LONG>> byLetter;
    {
        const EventRecorder recorder(dir1.Handle());
        TypeText(window->Handle(), L"a");
        Pump(window->Handle());
        byLetter = recorder.events;
    }
    ASSERT_EQ(HighlightedName(), L"Apple");
    // Wine's list box sends no events for either.
    if (byArrow.empty() && byLetter.empty()) GTEST_SKIP() << "the system's list box announces no move";
    EXPECT_EQ(byLetter, byArrow);
}

using facts::testing::HeldReader;

// Nothing is read before the window has been drawn; then it shows the chain
// and answers while the read is held (a conversion meanwhile is the model's
// test), and the subfolders come below the chain without moving the
// highlight or the rows shown.
TEST_F(FolderListTest, TheWindowShowsAndAnswersWhileTheSubfoldersAreStillRead) {
    work.Make({L"図面", L"10", L"9"});
    const auto reader = std::make_shared<HeldReader>();
    reader->HoldAll();
    // Made, not yet shown: nothing is read before the window has been drawn.
    const auto window = std::make_unique<Velmoric>(TestDrives, GetModuleHandleW(nullptr), reader);
    FolderList& dir1 = window->Dir1();
    Pump(window->Handle());
    EXPECT_TRUE(reader->Started().empty());
    EXPECT_TRUE(dir1.Reading());
    ShowWindow(window->Handle(), SW_SHOWNORMAL);
    SetForegroundWindow(window->Handle());
    UpdateWindow(window->Handle());
    ASSERT_TRUE(PumpUntil(window->Handle(), [&] { return reader->Waiting() == 1; }));
    EXPECT_EQ(reader->Started(), std::vector<std::string>{WideToUtf8(work.Path())});

    // Shown, with the chain down to the working folder highlighted, and
    // answering.
    EXPECT_TRUE(IsWindowVisible(window->Handle()));
    const std::vector<std::wstring> chain = ChainOf(work.Path());
    EXPECT_EQ(dir1.Count(), static_cast<int>(chain.size()));
    EXPECT_EQ(dir1.Highlighted(), static_cast<int>(chain.size()) - 1);
    std::vector<std::wstring> shown = Entries(dir1);
    EXPECT_EQ(RowsReadFromOutside(dir1.Handle()), shown);
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutW(window->Handle(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer), 0);
    // The user moves the highlight up the chain meanwhile.
    SetFocus(dir1.Handle());
    PressKey(window->Handle(), VK_UP);
    EXPECT_TRUE(PumpUntil(window->Handle(), [&] { return dir1.Highlighted() == static_cast<int>(chain.size()) - 2; }));
    const int highlighted = dir1.Highlighted();
    EXPECT_TRUE(dir1.Reading());

    reader->LetGo();
    ASSERT_TRUE(WaitForSubfolders(*window));
    for (const wchar_t* name : {L"9", L"10", L"図面"}) shown.emplace_back(name);
    EXPECT_EQ(Entries(dir1), shown);
    EXPECT_EQ(RowsReadFromOutside(dir1.Handle()), shown);
    EXPECT_EQ(dir1.Highlighted(), highlighted);
    EXPECT_EQ(SendMessageW(dir1.Handle(), LB_GETTOPINDEX, 0, 0), 0);
    EXPECT_EQ(dir1.Path(), work.Path());
    EXPECT_TRUE(reader->Stopped().empty());
}

// The reads that another folder overtook end late; the list box keeps the
// rows of the folder it is in, and no more.
TEST_F(FolderListTest, AnotherFolderChosenDuringAReadAddsNoRowOfThatRead) {
    work.Make({L"old\\stale", L"new\\fresh"});
    const auto reader = std::make_shared<HeldReader>();
    reader->HoldAll();
    const auto window = OpenWindowReading(reader);
    FolderList& dir1 = window->Dir1();
    int changes = 0;
    dir1.SetChangeHandler([&changes] { ++changes; });
    ASSERT_TRUE(PumpUntil(window->Handle(), [&] { return reader->Waiting() == 1; }));

    ASSERT_TRUE(dir1.SetPath(work / L"old"));
    ASSERT_TRUE(dir1.SetPath(work / L"new"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(dir1.Path(), work / L"new");
    ASSERT_TRUE(PumpUntil(window->Handle(), [&] { return reader->Waiting() == 3; }));

    reader->LetGo();
    ASSERT_TRUE(WaitForSubfolders(*window));
    ASSERT_TRUE(PumpUntil(window->Handle(), [&] { return reader->Stopped().size() == 2; }));
    Pump(window->Handle());
    EXPECT_EQ(reader->Stopped(), (std::vector<std::string>{WideToUtf8(work.Path()), WideToUtf8(work / L"old")}));
    const int chain = static_cast<int>(ChainOf(work / L"new").size());
    ASSERT_EQ(dir1.Count(), chain + 1);
    EXPECT_EQ(dir1.TextAt(chain - 1), L"new");
    EXPECT_EQ(dir1.TextAt(chain), L"fresh");
    EXPECT_EQ(SendMessageW(dir1.Handle(), LB_GETCOUNT, 0, 0), chain + 1);
    EXPECT_EQ(dir1.Path(), work / L"new");
}

// The folders' pictures are the system's whatever the working folder holds:
// a file there named as the shell's library is not where they come from.
TEST_F(FolderListTest, TakesTheFolderGlyphsFromTheSystemNotFromTheWorkingFolder) {
    // A program without the shell's folder icons, under the shell's name.
    wchar_t self[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    ASSERT_TRUE(CopyFileW(self, (work.Path() + L"\\shell32.dll").c_str(), FALSE));
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "open" : "closed");
        EXPECT_TRUE(FolderGlyph(open, 16));
    }
}

TEST_F(FolderListTest, AWindowStartedMinimizedFillsItsListAllTheSame) {
    work.Make({L"sub"});
    const auto window = std::make_unique<Velmoric>(TestDrives);
    ShowWindow(window->Handle(), SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(WaitForSubfolders(*window));
    const int chain = static_cast<int>(ChainOf(work.Path()).size());
    ASSERT_EQ(window->Dir1().Count(), chain + 1);
    EXPECT_EQ(window->Dir1().TextAt(chain), L"sub");
}

TEST_F(FolderListTest, ClosingTheWindowDuringAReadNeitherWaitsForItNorTakesItsAnswer) {
    const auto reader = std::make_shared<HeldReader>();
    reader->HoldAll();
    auto window = OpenWindowReading(reader);
    ASSERT_TRUE(PumpUntil(window->Handle(), [&] { return reader->Waiting() == 1; }));
    SendMessageW(window->Control("Command2"), BM_CLICK, 0, 0);
    EXPECT_EQ(window->Handle(), nullptr);
    window.reset();
    EXPECT_TRUE(TakeQuit());
    // The read ends later, told to stop.
    reader->LetGo();
    ASSERT_TRUE(reader->WaitUntilNoneWaits());
    EXPECT_EQ(reader->Stopped(), std::vector<std::string>{WideToUtf8(work.Path())});
}

}  // namespace
}  // namespace velmoric::win32
