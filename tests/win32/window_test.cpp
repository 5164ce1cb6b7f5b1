// The window itself: start state, places at 96 and 144 DPI, title bar,
// captions and font, tab order, Enter and Esc, resizing.
#include <algorithm>

#include "ui/win32/caption_font.h"
#include "ui/win32/dpi.h"
#include "ui/win32/paths.h"
#include "core/utf16.h"
#include "tests/win32/win32_test_support.h"

namespace velmoric::win32 {
namespace {

using namespace testing;

// Every control stands where the table puts it at dpi.
void ExpectTablePlaces(const Velmoric& window, int dpi) {
    // Converts each control's place in the table to pixels at dpi with facts::ToPixels and
    // compares it with where the window put the control; SCOPED_TRACE names the control in any
    // failure.
    for (const facts::Control& control : facts::kControls) {
        SCOPED_TRACE(std::string(control.name));
        const RECT place = PlaceInParent(window.Control(control.name));
        EXPECT_EQ(place.left, facts::ToPixels(control.place.left, dpi));
        EXPECT_EQ(place.top, facts::ToPixels(control.place.top, dpi));
        // The right and bottom edges are checked as a converted width and height, each taken on
        // its own, rather than as a converted right or bottom edge.
        EXPECT_EQ(place.right - place.left, facts::ToPixels(control.place.width, dpi));
        EXPECT_EQ(place.bottom - place.top, facts::ToPixels(control.place.height, dpi));
    }
}

// Adds nothing to WindowFixture, so each test runs in a fresh working folder with messages
// recorded.
class WindowTest : public WindowFixture {};

TEST_F(WindowTest, StartsEmptyWithTheFocusOnConvertInTheWorkingFolder) {
    const auto window = OpenWindow();
    for (const facts::Control& control : facts::kControls) {
        // Only text boxes are expected to start empty; labels and buttons carry their captions.
        if (control.kind != facts::Kind::TextBox) continue;
        SCOPED_TRACE(std::string(control.name));
        EXPECT_EQ(Text(window->Control(control.name)), L"");
    }
    // Reads the same boxes through the window's own accessor, in UTF-8.
    for (const Box box : {Box::SmallDiameter, Box::LargeDiameter, Box::Pitch, Box::BladeLength, Box::FileName}) {
        EXPECT_EQ(window->BoxText(box), "");
    }
    EXPECT_EQ(FocusedName(*window), "Command1");
    EXPECT_EQ(window->Drive1().Drive(), L"C:\\");
    EXPECT_EQ(window->Drive1().TextAt(window->Drive1().Selected()).substr(0, 2), L"c:");
    EXPECT_TRUE(SamePath(window->Dir1().Path(), work.Path()));
    // FolderPath must be the UTF-8 form of the folder list's path.
    EXPECT_EQ(window->FolderPath(), WideToUtf8(window->Dir1().Path()));
    EXPECT_EQ(window->outputPath, "");
    EXPECT_EQ(window->templatePath, "");
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(WindowTest, ClientAreaAndControlsStandWhereTheTableSaysAt96Dpi) {
    const auto window = OpenWindow();
    ASSERT_EQ(window->Dpi(), 96u);
    RECT client;
    GetClientRect(window->Handle(), &client);
    // At 96 DPI, the client area is expected to be exactly 409 by 313 pixels.
    EXPECT_EQ(client.right - client.left, 409);
    EXPECT_EQ(client.bottom - client.top, 313);

    ExpectTablePlaces(*window, 96);
    // A few in plain pixels: twips / 15.
    const struct {
        std::string_view name;
        RECT pixels;
    } literal[] = {
        {"Drive1", {8, 8, 193, 28}},
        {"Dir1", {8, 32, 193, 262}},
        {"Text3", {200, 232, 401, 257}},
        {"Command1", {96, 272, 177, 305}},
        {"Command2", {232, 272, 313, 305}},
    };
    // These literal pixels check ToPixels itself, not just agreement with it. Command1's 1440,
    // 4080, 1215 x 495 twips give 96, 272, 96 + 81 = 177 and 272 + 33 = 305.
    for (const auto& [name, pixels] : literal) {
        SCOPED_TRACE(std::string(name));
        const RECT place = PlaceInParent(window->Control(name));
        EXPECT_EQ(place.left, pixels.left);
        EXPECT_EQ(place.top, pixels.top);
        // Unlike ExpectTablePlaces, right and bottom are compared directly.
        EXPECT_EQ(place.right, pixels.right);
        EXPECT_EQ(place.bottom, pixels.bottom);
    }
}

TEST_F(WindowTest, LaysOutAgainAndTakesTheSuggestedRectWhenTheDpiChanges) {
    const auto window = OpenWindow();
    // Measures a CJK glyph in the current font, to show later that the font was made again at the
    // new DPI.
    const int oldHeight = TextExtent(window->Font(), L"変").cy;
    RECT suggested;
    GetWindowRect(window->Handle(), &suggested);
    // The suggested rectangle keeps its top-left corner and asks for 640 by 520.
    suggested.right = suggested.left + 640;
    suggested.bottom = suggested.top + 520;
    // The message is sent directly, not from a real monitor change. wParam carries 144 in both
    // words, for x and y, and lParam points at the suggested rectangle.
    SendMessageW(window->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    Pump(window->Handle());

    EXPECT_EQ(window->Dpi(), 144u);
    RECT outer;
    GetWindowRect(window->Handle(), &outer);
    // The window must take the suggested outer size exactly.
    EXPECT_EQ(outer.right - outer.left, 640);
    EXPECT_EQ(outer.bottom - outer.top, 520);
    ExpectTablePlaces(*window, 144);
    // Convert: 1440, 4080, 1215 x 495 twips at 1.5 pixels per 15 twips.
    const RECT command1 = PlaceInParent(window->Control("Command1"));
    EXPECT_EQ(command1.left, 144);
    EXPECT_EQ(command1.top, 408);
    // 1215 twips at 144 DPI is 1215 / 15 * 1.5 = 121.5 pixels, which must come out as 122.
    EXPECT_EQ(command1.right - command1.left, 122);
    // A taller glyph shows that a new font was built for 144 DPI.
    EXPECT_GT(TextExtent(window->Font(), L"変").cy, oldHeight);
}

TEST_F(WindowTest, TitleBarHasCaptionMenuMinimizeAndSizableBorderButNoMaximize) {
    const auto window = OpenWindow();
    EXPECT_EQ(Text(window->Handle()), L"Velmoric Ver 1.00 by Ferrowby");
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window->Handle(), GWL_STYLE));
    // Each style is checked whole. WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so style &
    // wanted == wanted needs both.
    for (const DWORD wanted : {WS_CAPTION, WS_SYSMENU, WS_THICKFRAME, WS_MINIMIZEBOX}) {
        EXPECT_EQ(style & wanted, wanted) << std::hex << wanted;
    }
    EXPECT_EQ(style & WS_MAXIMIZEBOX, 0u);
    wchar_t className[64] = {};
    GetClassNameW(window->Handle(), className, 64);
    EXPECT_STREQ(className, L"Velmoric");
    // The program's icon, in both sizes.
    EXPECT_NE(SendMessageW(window->Handle(), WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageW(window->Handle(), WM_GETICON, ICON_SMALL, 0), 0);
}

TEST_F(WindowTest, CaptionsAreTheTablesAndFitTheirControlsInAFontWithJapaneseForms) {
    const auto window = OpenWindow();
    const struct {
        std::string_view name;
        const wchar_t* caption;
    } captions[] = {
        {"Label1", L"直径 (小)"}, {"Label4", L"直径（大)"}, {"Label3", L"ピッチ"},      {"Label5", L"羽根長さ"},
        {"Label2", L"出力ファイル名"}, {"Command1", L"変\u3000換"}, {"Command2", L"終\u3000了"},
    };
    for (const auto& [name, caption] : captions) {
        SCOPED_TRACE(std::string(name));
        const HWND control = window->Control(name);
        // Each caption is compared both with the literal and with the table's UTF-8 caption, so a
        // change to the table fails as well as a mismatch between the table and the window.
        EXPECT_EQ(Text(control), caption);
        EXPECT_EQ(Text(control), Utf8ToWide(facts::ControlNamed(name).caption));
        // The handles must be equal, so each control uses the window's very own font object.
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), window->Font());
        EXPECT_TRUE(HasGlyphsFor(window->Font(), caption)) << "font " << WideToUtf8(FaceOf(window->Font()));
        RECT room;
        GetClientRect(control, &room);
        const SIZE extent = TextExtent(window->Font(), caption);
        // GetClientRect always gives a left and top of 0, so right and bottom are the control's
        // inner width and height.
        EXPECT_LE(extent.cx, room.right);
        EXPECT_LE(extent.cy, room.bottom);
    }
    // Neither button is the default one that Enter would press.
    for (const std::string_view name : {"Command1", "Command2"}) {
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(window->Control(name), GWL_STYLE));
        // BS_TYPEMASK keeps only the button-type bits, so a BS_DEFPUSHBUTTON style would fail
        // here.
        EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_PUSHBUTTON)) << name;
    }
}

TEST_F(WindowTest, TabAndShiftTabWalkTheTabOrderAroundAndBack) {
    const auto window = OpenWindow();
    ASSERT_EQ(FocusedName(*window), "Command1");
    const std::vector<std::string> order = {"Command1", "Command2", "Drive1", "Text1", "Text3",
                                            "Dir1",     "Text2",    "Text4",  "Text5"};
    // The expected order is first checked against the table, so the key walk below tests the
    // window against both.
    ASSERT_EQ(order.size(), facts::kTabOrder.size());
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], facts::kTabOrder[i]);

    std::vector<std::string> forward = {FocusedName(*window)};
    // Nine presses go from Command1 around and back to Command1, giving ten names: the order plus
    // a second "Command1".
    for (std::size_t i = 0; i < order.size(); ++i) {
        PressKey(window->Handle(), VK_TAB);
        // The key comes through the input queue: wait for the focus to move.
        EXPECT_TRUE(PumpUntil(window->Handle(), [&] { return FocusedName(*window) != forward.back(); }));
        forward.push_back(FocusedName(*window));
    }
    std::vector<std::string> expected = order;
    expected.push_back("Command1");
    EXPECT_EQ(forward, expected);

    std::vector<std::string> backward = {FocusedName(*window)};
    // After the forward walk the focus is on Command1 again; nine Shift+Tab presses must visit the
    // same ten names in reverse.
    for (std::size_t i = 0; i < order.size(); ++i) {
        PressKey(window->Handle(), VK_TAB, true);
        EXPECT_TRUE(PumpUntil(window->Handle(), [&] { return FocusedName(*window) != backward.back(); }));
        backward.push_back(FocusedName(*window));
    }
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(backward, expected);
}

TEST_F(WindowTest, EnterAndEscPressNothingWhereverTheFocusIs) {
    // A template in the working folder and numbers in every box; after each key the test then
    // expects no flight.dxf there.
    work.Write(L"PreData.txt", kTemplate);
    const auto window = OpenWindow();
    const std::pair<std::string_view, const wchar_t*> filled[] = {
        {"Text1", L"100"}, {"Text4", L"300"}, {"Text2", L"150"}, {"Text5", L"1000"}, {"Text3", L"flight"},
    };
    for (const auto& [name, text] : filled) SetWindowTextW(window->Control(name), text);

    // Dir1 is not in this walk. Eight controls times two keys makes sixteen presses.
    for (const std::string_view name : {"Command1", "Command2", "Drive1", "Text1", "Text3", "Text2", "Text4", "Text5"}) {
        for (const WORD key : {static_cast<WORD>(VK_RETURN), static_cast<WORD>(VK_ESCAPE)}) {
            SCOPED_TRACE(std::string(name) + (key == VK_RETURN ? " Enter" : " Esc"));
            SetFocus(window->Control(name));
            // As the dialog manager of Windows does to a button that takes
            // the focus in a dialog.
            if (name.substr(0, 7) == "Command") {
                // BM_SETSTYLE with BS_DEFPUSHBUTTON asks the button to become the default one; the
                // window must keep it a plain push button.
                SendMessageW(window->Control(name), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
                const auto style = static_cast<DWORD>(GetWindowLongPtrW(window->Control(name), GWL_STYLE));
                EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_PUSHBUTTON));
            }
            PressKey(window->Handle(), key);
            ASSERT_NE(window->Handle(), nullptr);
            EXPECT_TRUE(IsWindow(window->Handle()));
            // After the key, the window still exists, the focus has not moved, no message was
            // shown, no file was written and the folder is unchanged.
            EXPECT_EQ(FocusedName(*window), name);
            EXPECT_TRUE(messages.texts.empty());
            EXPECT_FALSE(Exists(work / L"flight.dxf"));
            EXPECT_TRUE(SamePath(window->Dir1().Path(), work.Path()));
        }
    }
    // Pump puts back any WM_QUIT it meets, so a quit posted by either key would still be queued
    // here for TakeQuit to find.
    EXPECT_FALSE(TakeQuit());
}

TEST_F(WindowTest, ResizingLeavesEveryControlWhereItWas) {
    const auto window = OpenWindow();
    std::vector<RECT> before;
    // Places are recorded in kControls order, and the loop below reuses the same indexes.
    for (const facts::Control& control : facts::kControls) before.push_back(PlaceInParent(window->Control(control.name)));
    for (const SIZE size : {SIZE{700, 600}, SIZE{200, 150}}) {
        // The outer size becomes 700 by 600, then 200 by 150, which is smaller than the 409 by 313
        // client area. SWP_NOMOVE keeps the position.
        SetWindowPos(window->Handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        Pump(window->Handle());
        for (std::size_t i = 0; i < facts::kControls.size(); ++i) {
            SCOPED_TRACE(std::string(facts::kControls[i].name));
            const RECT after = PlaceInParent(window->Control(facts::kControls[i].name));
            // EqualRect demands the exact same rectangle: no control may move or change size.
            EXPECT_TRUE(EqualRect(&before[i], &after));
        }
    }
}

}  // namespace
}  // namespace velmoric::win32
