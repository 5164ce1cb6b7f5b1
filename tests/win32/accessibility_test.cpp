// The window as screen readers and automation tools read it from outside:
// the controls in z-order, each box named by its own caption under the
// label rule of Windows' proxies, the focus order, and every row of both
// lists read by another process.
#include <utility>

#include "accessibility_client.h"
#include "win32/paths.h"
#include "utf16.h"
#include "win32_test_support.h"

namespace velmoric::win32 {
namespace {

using namespace testing;

// The table's name of a child of the window, from its control id.
std::string NameOfChild(HWND child) {
    const int index = GetDlgCtrlID(child) - kFirstControlId;
    if (index < 0 || index >= static_cast<int>(facts::kControls.size())) return "?";
    return std::string(facts::kControls[static_cast<std::size_t>(index)].name);
}

class AccessibilityTest : public ::testing::Test {
protected:
    TempFolder work;
    InFolder workingFolder{work.Path()};
    MessageRecorder messages;
};

TEST_F(AccessibilityTest, ControlsStandInZOrderEachLabelRightBeforeItsBoxAndTabStopsInTheFocusOrder) {
    const auto window = OpenWindow();
    std::vector<std::string> zOrder;
    std::vector<std::string> tabStops;
    for (const HWND child : ChildrenInZOrder(window->Handle())) {
        zOrder.push_back(NameOfChild(child));
        if (GetWindowLongPtrW(child, GWL_STYLE) & WS_TABSTOP) tabStops.push_back(NameOfChild(child));
    }
    const std::vector<std::string> expected = {"Command1", "Command2", "Drive1", "Label1", "Text1",
                                               "Label2",   "Text3",    "Dir1",   "Label3", "Text2",
                                               "Label4",   "Text4",    "Label5", "Text5"};
    EXPECT_EQ(zOrder, expected);
    EXPECT_EQ(zOrder, std::vector<std::string>(facts::kCreationOrder.begin(), facts::kCreationOrder.end()));
    EXPECT_EQ(tabStops, std::vector<std::string>(facts::kTabOrder.begin(), facts::kTabOrder.end()));
}

TEST_F(AccessibilityTest, TheLabelRuleNamesEveryBoxByItsOwnCaption) {
    const auto window = OpenWindow();
    // The box the conversion reads each dimension from, by what a reader
    // hears and an automation tool finds it by.
    const std::pair<Box, const wchar_t*> boxes[] = {
        {Box::SmallDiameter, L"直径 (小)"}, {Box::LargeDiameter, L"直径（大)"}, {Box::Pitch, L"ピッチ"},
        {Box::BladeLength, L"羽根長さ"},    {Box::FileName, L"出力ファイル名"},
    };
    for (const auto& [box, name] : boxes) {
        SCOPED_TRACE(WideToUtf8(name));
        EXPECT_EQ(NameByLabelRule(window->Control(facts::ControlOf(box))), name);
    }
    // Every control: a button or a label by its own caption, a box by its
    // label's, and neither list by a label (each has a name of its own).
    for (const facts::Control& control : facts::kControls) {
        SCOPED_TRACE(std::string(control.name));
        std::string_view expected = control.caption;
        for (const facts::LabelOf& pair : facts::kLabels) {
            if (pair.box == control.name) expected = facts::ControlNamed(pair.label).caption;
        }
        EXPECT_EQ(NameByLabelRule(window->Control(control.name)), Utf8ToWide(expected));
    }
}

TEST_F(AccessibilityTest, EveryRowOfBothListsReadsAsItsTextFromAnotherProcess) {
    work.Make({L"図面", L"10", L"9", L"作業 2024"});
    const auto window = OpenWindow();

    std::vector<std::wstring> folders = ChainOf(window->Dir1().Path());
    folders[0] = L"C:\\";
    for (std::size_t i = 1; i < folders.size(); ++i) folders[i] = folders[i].substr(folders[i].rfind(L'\\') + 1);
    for (const wchar_t* name : {L"9", L"10", L"作業 2024", L"図面"}) folders.emplace_back(name);
    EXPECT_EQ(RowsReadFromOutside(window->Dir1().Handle()), folders);

    std::vector<std::wstring> drives;
    for (const std::wstring& root : window->Drive1().Roots()) drives.push_back(DriveText(root));
    ASSERT_GE(drives.size(), 2u);
    EXPECT_EQ(drives[0].substr(0, 2), L"c:");
    EXPECT_EQ(RowsReadFromOutside(window->Drive1().Handle()), drives);
}

}  // namespace
}  // namespace velmoric::win32
