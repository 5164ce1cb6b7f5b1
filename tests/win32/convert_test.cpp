// Conversions through the window with the message box replaced, the
// standard box itself, and Exit.
#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

#include "core/convert.h"
#include "core/file.h"
#include "ui/win32/paths.h"
#include "core/utf16.h"
#include "tests/win32/win32_test_support.h"
#include "core/user_texts.h"

namespace velmoric::win32 {
namespace {

using namespace testing;

// Message texts are held in UTF-8 while the recorded box texts are UTF-16, so each expectation is
// converted.
std::wstring Message(std::string_view text) { return Utf8ToWide(text); }

// The file is read in binary mode, byte for byte; a file that cannot be opened gives an empty
// string.
std::string Contents(const std::wstring& path) {
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class ConvertTest : public WindowFixture {
protected:
    // Fills the boxes: small and large diameter, pitch, blade length, name.
    static void Fill(Velmoric& window, const std::array<const wchar_t*, 5>& texts) {
        // The texts come in the order of the conversion's values, not of the boxes' numbers, so
        // texts[4], the name, lands in Text3.
        const std::string_view boxes[] = {"Text1", "Text4", "Text2", "Text5", "Text3"};
        for (std::size_t i = 0; i < texts.size(); ++i) SetWindowTextW(window.Control(boxes[i]), texts[i]);
    }
    static void PressConvert(Velmoric& window) {
        SendMessageW(window.Control("Command1"), BM_CLICK, 0, 0);
        // The click is handled while SendMessageW runs; Pump then handles anything that was posted
        // during it.
        Pump(window.Handle());
    }
};

TEST_F(ConvertTest, ConversionsShowTheirMessagesInOrderAndWriteIntoTheFolderList) {
    const struct {
        const char* what;
        std::array<const wchar_t*, 5> texts;
        bool withTemplate;
        std::vector<std::wstring> messages;
        const wchar_t* drawing;
    } cases[] = {
        {"all empty", {L"", L"", L"", L"", L""}, true,
         {Message(messages::kEnterFileName), Message(messages::kEnterDiameter)}, nullptr},
        {"a whole flight", {L"100", L"300", L"150", L"1000", L"flight"}, true, {L"変換しました"}, L"flight.dxf"},
        {"no name", {L"100", L"300", L"150", L"1000", L""}, true, {Message(messages::kEnterFileName)}, nullptr},
        {"no template", {L"", L"", L"", L"", L"flight"}, false, {Message(messages::kNoTemplate)}, nullptr},
        {"no pitch", {L"100", L"300", L"0", L"1000", L"flight"}, true, {Message(messages::kEnterPitch)}, nullptr},
        {"Japanese name", {L"１００", L"300", L"150", L"1000", L"羽根.txt"}, true, {L"変換しました"}, L"羽根.dxf"},
    };
    // Each case gets a fresh output folder and window; the template is deleted first and written
    // only when the case wants it, because the work folder lasts across cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder out;
        const std::wstring templatePath = work / L"PreData.txt";
        DeleteFileW(templatePath.c_str());
        if (c.withTemplate) work.Write(L"PreData.txt", kTemplate);
        const auto window = OpenWindow();
        ASSERT_TRUE(window->Dir1().SetPath(out.Path()));
        // Waiting for the subfolders lets the folder list settle before the conversion runs.
        ASSERT_TRUE(WaitForSubfolders(*window));
        Fill(*window, c.texts);
        // Whatever was recorded while opening is cleared, so only the conversion's messages are
        // compared.
        messages.texts.clear();
        messages.owners.clear();
        messages.titles.clear();

        PressConvert(*window);
        EXPECT_EQ(messages.texts, c.messages);
        for (std::size_t i = 0; i < messages.texts.size(); ++i) {
            EXPECT_EQ(messages.titles[i], L"Pandrel");
            EXPECT_EQ(messages.owners[i], window->Handle());
        }
        std::size_t files = 0;
        // Counting entries shows that a success writes exactly one file and a refused conversion
        // writes none at all.
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(out.Path())) ++files;
        if (c.drawing) {
            // The all-empty case gives two messages, the name's before the diameter's; "no
            // template" gives only kNoTemplate despite its empty numbers, and "１００" in full-width
            // digits converts, with "羽根.txt" becoming "羽根.dxf".
            EXPECT_EQ(window->outputPath, WideToUtf8(out / c.drawing));
            const std::string drawing = Contents(out / c.drawing);
            // The drawing must begin with the template's bytes unchanged and end with "EOF\r\n".
            EXPECT_EQ(drawing.substr(0, kTemplate.size()), kTemplate);
            EXPECT_EQ(drawing.substr(drawing.size() - 5), "EOF\r\n");
            EXPECT_EQ(files, 1u);
        } else {
            EXPECT_EQ(files, 0u);
        }
        // The boxes keep what was typed.
        EXPECT_EQ(Text(window->Control("Text3")), c.texts[4]);
    }
}

TEST_F(ConvertTest, SpaceOnTheFocusedConvertButtonConverts) {
    work.Write(L"PreData.txt", kTemplate);
    const auto window = OpenWindow();
    Fill(*window, {L"100", L"300", L"150", L"1000", L"flight"});
    // The convert button must hold the focus as soon as the window opens.
    ASSERT_EQ(FocusedName(*window), "Command1");
    PressKey(window->Handle(), VK_SPACE);
    // Key presses reach the button as posted input, so messages are pumped until the first one is
    // recorded.
    EXPECT_TRUE(PumpUntil(window->Handle(), [&] { return !messages.texts.empty(); }));
    EXPECT_EQ(messages.texts, std::vector<std::wstring>{L"変換しました"});
    // The folder list was left as opened, so the drawing lands in the work folder.
    EXPECT_TRUE(Exists(work / L"flight.dxf"));
}

TEST_F(ConvertTest, TheDrawingGoesIntoTheCurrentFolderNotTheHighlightedOne) {
    work.Write(L"PreData.txt", kTemplate);
    work.Make({L"sub", L"a\\b"});
    const auto window = OpenWindow();
    Fill(*window, {L"100", L"300", L"150", L"1000", L"flight"});
    FolderList& dir1 = window->Dir1();

    // Highlighted with a click, not opened.
    int sub = -1;
    for (int row = 0; row < dir1.Count(); ++row) {
        if (dir1.TextAt(row) == L"sub") sub = row;
    }
    ASSERT_GE(sub, 0);
    RECT item = {};
    SendMessageW(dir1.Handle(), LB_GETITEMRECT, static_cast<WPARAM>(sub), reinterpret_cast<LPARAM>(&item));
    // A single posted click 40 pixels in and 2 down inside the row only highlights it; nothing
    // opens.
    PostMessageW(dir1.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(item.left + 40, item.top + 2));
    PostMessageW(dir1.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(item.left + 40, item.top + 2));
    Pump(window->Handle());
    // The highlight has moved to "sub" while the open folder is still the work folder.
    ASSERT_EQ(dir1.Highlighted(), sub);
    PressConvert(*window);
    EXPECT_TRUE(Exists(work / L"flight.dxf"));
    EXPECT_FALSE(Exists(work / L"sub\\flight.dxf"));

    // An ancestor opened: the drawing goes there.
    ASSERT_TRUE(dir1.SetPath(work / L"a\\b"));
    ASSERT_TRUE(WaitForSubfolders(*window));
    // After opening a\b the highlighted row is b, so the row before it is a, and opening that row
    // makes a the current folder.
    dir1.Open(dir1.Highlighted() - 1);
    ASSERT_EQ(dir1.Path(), work / L"a");
    ASSERT_TRUE(WaitForSubfolders(*window));
    PressConvert(*window);
    EXPECT_TRUE(Exists(work / L"a\\flight.dxf"));
    // The template is still the working folder's.
    EXPECT_EQ(window->templatePath, "./PreData.txt");
}

TEST_F(ConvertTest, AfterADriveChangeTheDrawingGoesToThatDrive) {
    const std::wstring drive = TestDrive();
    // TestDrive gives an empty string when no drive is set for this test, and the test is skipped.
    if (drive.empty()) GTEST_SKIP() << "VELMORIC_TEST_DRIVE names no drive for this test";
    work.Write(L"PreData.txt", kTemplate);
    const auto window = OpenWindow();
    Fill(*window, {L"100", L"300", L"150", L"1000", L"図面1"});
    const auto& roots = window->Drive1().Roots();
    const auto found = std::find(roots.begin(), roots.end(), drive);
    ASSERT_NE(found, roots.end());
    window->Drive1().Select(static_cast<int>(found - roots.begin()));
    // The window receives the CBN_SELCHANGE a user's pick would produce, with the combo's id and
    // handle, after Select has moved the selection.
    SendMessageW(window->Handle(), WM_COMMAND, MAKEWPARAM(ControlId("Drive1"), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(window->Drive1().Handle()));
    ASSERT_EQ(window->Dir1().Path(), drive);
    ASSERT_TRUE(WaitForSubfolders(*window));
    PressConvert(*window);
    const std::wstring drawing = drive + L"図面1.dxf";
    EXPECT_TRUE(Exists(drawing));
    EXPECT_EQ(window->outputPath, WideToUtf8(drawing));
    // The drawing lies on a real drive outside any temporary folder, so it is deleted by hand.
    DeleteFileW(drawing.c_str());
}

// What the standard box showed, seen from a timer while it was open.
struct SeenBox {
    HWND box = nullptr;
    std::wstring title;
    std::wstring text;
    bool ownerEnabled = true;
    int icons = 0;
    int buttons = 0;
    int width = 0;
};
// The timer callback gets no context pointer, so what it sees and the owner it looks for are kept
// in these globals.
SeenBox seen;
HWND seenOwner = nullptr;

BOOL CALLBACK CountChild(HWND child, LPARAM) {
    wchar_t kind[32] = {};
    GetClassNameW(child, kind, 32);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
    // Hidden children are skipped; each visible button is counted and each static holding an icon
    // handle.
    if (!IsWindowVisible(child)) return TRUE;
    if (lstrcmpiW(kind, L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON &&
        SendMessageW(child, STM_GETICON, 0, 0) != 0) {
        ++seen.icons;
    }
    if (lstrcmpiW(kind, L"Button") == 0) ++seen.buttons;
    // Of the non-icon statics the longest text is kept as the message, in case the box holds more
    // than one static.
    if (lstrcmpiW(kind, L"Static") == 0 && (style & SS_TYPEMASK) != SS_ICON && Text(child).size() > seen.text.size()) {
        seen.text = Text(child);
    }
    return TRUE;
}

void CALLBACK LookAtBox(HWND, UINT, UINT_PTR timer, DWORD) {
    const HWND box = FindWindowW(L"#32770", nullptr);
    // Until a standard dialog box owned by the window exists, the timer just waits for its next
    // tick.
    if (!box || GetWindow(box, GW_OWNER) != seenOwner) return;
    // The timer is killed so it runs once per box.
    KillTimer(nullptr, timer);
    seen.box = box;
    seen.title = Text(box);
    // Read while the box is open: a modal box disables its owner.
    seen.ownerEnabled = IsWindowEnabled(seenOwner);
    RECT rect = {};
    GetWindowRect(box, &rect);
    seen.width = rect.right - rect.left;
    EnumChildWindows(box, CountChild, 0);
    // Posting IDOK closes the box so ShowMessage returns to the test.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}

TEST_F(ConvertTest, TheStandardBoxIsModalToTheWindowWithOkAndNoIcon) {
    // An empty presenter makes the window show the standard box; the recorder it returns is put
    // back afterwards.
    const MessagePresenter recorder = SetMessagePresenter({});
    const auto window = OpenWindow();
    seen = {};
    seenOwner = window->Handle();
    // The timer has no window, so it fires only from the box's own modal message loop.
    SetTimer(nullptr, 0, 20, LookAtBox);
    window->ShowMessage({MessageKind::Converted, std::string(messages::kConverted), {}, {}, {}});
    SetMessagePresenter(recorder);

    ASSERT_NE(seen.box, nullptr);
    EXPECT_EQ(seen.title, L"Pandrel");
    EXPECT_EQ(seen.text, L"変換しました");
    EXPECT_FALSE(seen.ownerEnabled);
    EXPECT_EQ(seen.icons, 0);
    EXPECT_EQ(seen.buttons, 1);
    // Once the box has closed its owner is enabled again.
    EXPECT_TRUE(IsWindowEnabled(window->Handle()));
}

// A drawing of a 256-character name that could not be written: with its
// path on one line the box runs off the screen; as the message shows it,
// the box fits.
TEST_F(ConvertTest, TheBoxOfALongPathFitsOnTheScreen) {
    const MessagePresenter recorder = SetMessagePresenter({});
    const auto window = OpenWindow();
    const std::string path = "C:\\Users\\tanaka\\Documents\\Velmoric\\図面\\" + std::string(256, 'x') + ".dxf";
    const std::string reason(reasons::kNameTooLong);
    // Each call resets what was seen, arms a new timer and shows one box, then returns the
    // snapshot taken while that box was open.
    const auto boxFor = [&window](const std::string& text) {
        seen = {};
        seenOwner = window->Handle();
        SetTimer(nullptr, 0, 20, LookAtBox);
        window->ShowMessage({MessageKind::CannotWrite, text, {}, {}, {}});
        return seen;
    };
    // This puts the whole path on one line between the message and the reason.
    const SeenBox whole = boxFor(std::string(messages::kCannotWrite) + "\n" + path + "\n" + reason);
    const SeenBox shown = boxFor(CannotWriteMessage(path, reason));
    SetMessagePresenter(recorder);

    const int screen = GetSystemMetrics(SM_CXSCREEN);
    ASSERT_NE(whole.box, nullptr);
    ASSERT_NE(shown.box, nullptr);
    // On a screen wide enough for the one-line box the comparison proves nothing, so the test is
    // skipped.
    if (whole.width <= screen) GTEST_SKIP() << "this screen is wide enough for the path on one line";
    EXPECT_LE(shown.width, screen);
}

TEST_F(ConvertTest, ExitAndClosingEndTheProgramAtOnceWritingNothing) {
    work.Write(L"PreData.txt", kTemplate);
    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "Exit" : "close");
        const auto window = OpenWindow();
        Fill(*window, {L"100", L"300", L"150", L"1000", L"flight"});
        if (byButton) {
            SendMessageW(window->Control("Command2"), BM_CLICK, 0, 0);
        } else {
            SendMessageW(window->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        // Pumping every window's messages lets the close finish and its quit message be posted.
        Pump(nullptr);
        EXPECT_EQ(window->Handle(), nullptr);
        EXPECT_TRUE(TakeQuit());
        EXPECT_TRUE(messages.texts.empty());
        // A filled-in form is discarded on exit: neither a message nor a drawing appears.
        EXPECT_FALSE(Exists(work / L"flight.dxf"));
    }
}

}  // namespace
}  // namespace velmoric::win32
