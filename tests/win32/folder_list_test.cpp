// The folder list: Explorer's order, hidden folders, the chain and its
// indent, opening by double-click and Enter against highlighting by single
// click and arrow keys, the writable Path, each row's text, and a folder of
// 10,000 whose rows read in their order before and after the list is drawn.
#include "list_rows.h"
#include "win32/paths.h"
#include "utf16.h"
#include "win32_test_support.h"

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

TEST_F(FolderListTest, SubfoldersComeInExplorersOrderWithoutHiddenOrSystemOnes) {
    work.Make({L"10", L"9", L"100", L"b", L"A", L"c2", L"c10", L"図面", L"隠し", L"system", L".git"});
    work.Write(L"file.txt", "not a folder");
    ASSERT_TRUE(SetFileAttributesW((work / L"隠し").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(SetFileAttributesW((work / L"system").c_str(), FILE_ATTRIBUTE_SYSTEM));
    const auto window = OpenWindow();
    FolderList& dir1 = window->Dir1();
    ASSERT_TRUE(dir1.SetPath(work.Path()));
    const std::vector<std::wstring> entries = Entries(dir1);
    const std::size_t chain = ChainOf(dir1.Path()).size();
    ASSERT_GE(entries.size(), chain);
    const std::vector<std::wstring> listed(entries.begin() + static_cast<std::ptrdiff_t>(chain), entries.end());
    std::vector<std::wstring> expected = {L"9", L"10", L"100", L"A", L"b", L"c2", L"c10", L"図面"};
    // Wine takes a leading dot for the hidden attribute; Windows does not.
    if (!(GetFileAttributesW((work / L".git").c_str()) & FILE_ATTRIBUTE_HIDDEN)) {
        expected.insert(expected.begin(), L".git");
    }
    EXPECT_EQ(listed, expected);
    // What cannot be listed is refused, and the list stays where it was.
    EXPECT_FALSE(dir1.SetPath(work / L"missing"));
    EXPECT_FALSE(dir1.SetPath(work / L"file.txt"));
    EXPECT_EQ(dir1.Path(), work.Path());
}

TEST_F(FolderListTest, ShowsTheChainFromTheRootIndentedThenTheSubfolders) {
    work.Make({L"作業\\図面\\2", L"作業\\図面\\1"});
    const auto window = OpenWindow();
    FolderList& dir1 = window->Dir1();
    ASSERT_TRUE(dir1.SetPath(work / L"作業\\図面"));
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

    SetFocus(dir1.Handle());
    PressKey(window->Handle(), VK_UP);
    EXPECT_EQ(dir1.Highlighted(), sub - 1);
    PressKey(window->Handle(), VK_DOWN);
    EXPECT_EQ(dir1.Highlighted(), sub);
    // Typing a folder's first letter moves nothing.
    PressKey(window->Handle(), 'O');
    EXPECT_EQ(dir1.Highlighted(), sub);
    EXPECT_EQ(dir1.Path(), work.Path());
    EXPECT_EQ(changes, 0);

    DoubleClick(window->Handle(), dir1, sub);
    EXPECT_EQ(dir1.Path(), work / L"sub");
    EXPECT_EQ(changes, 1);

    // Enter on the highlighted entry opens it; the dialog manager does not
    // get it.
    const int inner = RowOf(dir1, L"inner");
    ASSERT_GE(inner, 0);
    SendMessageW(dir1.Handle(), LB_SETCURSEL, static_cast<WPARAM>(inner), 0);
    SetFocus(dir1.Handle());
    PressKey(window->Handle(), VK_RETURN);
    EXPECT_EQ(dir1.Path(), work / L"sub\\inner");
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

    const struct {
        std::wstring given;
        bool taken;
        std::wstring path;
        int changes;
    } cases[] = {
        {work / L"missing", false, work.Path(), 0},
        {work / L"PreData.txt", false, work.Path(), 0},
        {work.Path() + L"\\", true, work.Path(), 0},
        {L"sub", true, work / L"sub", 1},
        {work / L"SUB", true, work / L"sub", 1},
        {work / L"sub\\..", true, work.Path(), 2},
        {L"C:\\", true, L"C:\\", 3},
    };
    work.Write(L"PreData.txt", kTemplate);
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.given));
        EXPECT_EQ(dir1.SetPath(c.given), c.taken);
        EXPECT_EQ(dir1.Path(), c.path);
        EXPECT_EQ(changes, c.changes);
        if (!c.taken) {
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
    ASSERT_EQ(dir1.Count(), chain + 10000);
    ASSERT_EQ(SendMessageW(dir1.Handle(), LB_GETCOUNT, 0, 0), chain + 10000);
    std::vector<std::wstring> names;
    for (int i = 1; i <= 10000; ++i) names.push_back(std::to_wstring(i));
    const auto expectNamesInRows = [&] {
        const std::optional<std::vector<std::wstring>> rows = ReadRows(dir1.Handle());
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->size(), static_cast<std::size_t>(chain + 10000));
        const auto mismatch = std::mismatch(names.begin(), names.end(), rows->begin() + chain);
        EXPECT_TRUE(mismatch.first == names.end())
            << "the row of folder " << WideToUtf8(*mismatch.first) << " reads " << WideToUtf8(*mismatch.second);
    };
    // Read before the list has been drawn, when only the first screenful is
    // in its order: a reader gets every row in its place, and the list
    // keeps its highlight.
    const LRESULT top = SendMessageW(dir1.Handle(), LB_GETTOPINDEX, 0, 0);
    expectNamesInRows();
    EXPECT_EQ(dir1.Highlighted(), chain - 1);
    EXPECT_EQ(SendMessageW(dir1.Handle(), LB_GETTOPINDEX, 0, 0), top);
    // Once the window has been drawn the list puts the rest in order by
    // itself, keeping its highlight and the rows it shows.
    ASSERT_TRUE(dir1.SetPath(work.Path()));
    ASSERT_TRUE(dir1.SetPath(work / L"many"));
    UpdateWindow(dir1.Handle());
    for (int round = 0; round < 5; ++round) {
        Sleep(20);
        Pump(window->Handle());
    }
    EXPECT_EQ(dir1.Highlighted(), chain - 1);
    EXPECT_EQ(SendMessageW(dir1.Handle(), LB_GETTOPINDEX, 0, 0), top);
    expectNamesInRows();
    EXPECT_EQ(dir1.TextAt(chain), L"1");
    EXPECT_EQ(dir1.TextAt(chain + 9), L"10");
    EXPECT_EQ(dir1.TextAt(chain + 9999), L"10000");
    // The list draws what it scrolls to.
    SendMessageW(dir1.Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(chain + 9990), 0);
    UpdateWindow(dir1.Handle());
    DoubleClick(window->Handle(), dir1, chain + 9999);
    EXPECT_EQ(dir1.Path(), work / L"many\\10000");
}

}  // namespace
}  // namespace velmoric::win32
