// The window as screen readers and automation tools read it from outside:
// the controls in z-order, each box named by its own caption under the
// label rule of Windows' proxies, the focus order, every row of both lists
// read by another process, the lists' names given through Dynamic
// Annotation, and the README's table for shops that automate the window,
// held to what the window shows.
#include <oleacc.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <utility>

#include "tests/win32/accessibility_client.h"
#include "ui/win32/paths.h"
#include "core/utf16.h"
#include "tests/win32/win32_test_support.h"

namespace velmoric::win32 {
namespace {

using namespace testing;

// The table's name of a child of the window, from its control id.
std::string NameOfChild(HWND child) {
    // The control id minus kFirstControlId is used as the index into facts::kControls, so an id of
    // kFirstControlId + 3 names the fourth entry of the table.
    const int index = GetDlgCtrlID(child) - kFirstControlId;
    // Any id below the first or past the end of the table gives "?", so a stray child shows up as
    // a failed comparison instead of reading past the table.
    if (index < 0 || index >= static_cast<int>(facts::kControls.size())) return "?";
    return std::string(facts::kControls[static_cast<std::size_t>(index)].name);
}

// The UI Automation control type of a standard control, by its class.
std::string ControlTypeOf(HWND control) {
    const std::pair<const wchar_t*, const char*> types[] = {
        {L"Button", "Button"}, {L"ComboBox", "ComboBox"}, {L"ListBox", "List"}, {L"Static", "Text"}, {L"Edit", "Edit"},
    };
    // IsOfClass compares without regard to case, and the first class that matches wins; a window
    // of any class not in the list comes back as "?".
    for (const auto& [className, type] : types) {
        if (IsOfClass(control, className)) return type;
    }
    return "?";
}

// The rows of the controls' table in the README, each as its cells, in the
// README's order.
std::vector<std::vector<std::string>> ReadmeRows() {
    wchar_t self[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
    // The README is looked up relative to the folder of the running test executable, not the
    // current directory, so the test finds it wherever it is started from.
    const std::filesystem::path readme = std::filesystem::path(self).parent_path() / VELMORIC_README_FROM_TESTS;
    std::ifstream file(readme, std::ios::binary);
    // This is an EXPECT, so a missing README fails the test but still returns an empty table,
    // which the caller's row count check then rejects.
    EXPECT_TRUE(file) << "cannot read README.md";
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(file, line);) {
        // Only lines that start with "| " count as table rows; rfind at position 0 looks only at
        // the start, so a pipe later in a line is ignored.
        if (line.rfind("| ", 0) != 0) continue;
        std::vector<std::string> cells;
        // Dropping the leading pipe lets getline split on each pipe after it: "| A | b | 3 |"
        // gives " A ", " b ", " 3 ", and the trailing pipe adds no empty cell because nothing
        // follows it.
        std::istringstream in(line.substr(1));
        for (std::string cell; std::getline(in, cell, '|');) {
            const std::size_t first = cell.find_first_not_of(' ');
            const std::size_t last = cell.find_last_not_of(' ');
            // Only spaces are trimmed; a cell of nothing but spaces becomes empty, which is how a
            // control without a tab stop shows in that column.
            cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
        }
        // Any line that passed the check yields at least one cell, so cells[0] exists; the header,
        // the separator row and other tables are dropped because their first cell names no
        // control.
        const bool isControl = std::any_of(facts::kControls.begin(), facts::kControls.end(),
                                           [&cells](const facts::Control& c) { return c.name == cells[0]; });
        if (isControl) rows.push_back(std::move(cells));
    }
    return rows;
}

// The fixture adds nothing to WindowFixture; it only groups these tests under one name.
class AccessibilityTest : public WindowFixture {};

TEST_F(AccessibilityTest, ControlsStandInZOrderEachLabelRightBeforeItsBoxAndTabStopsInTheFocusOrder) {
    const auto window = OpenWindow();
    std::vector<std::string> zOrder;
    std::vector<std::string> tabStops;
    for (const HWND child : ChildrenInZOrder(window->Handle())) {
        zOrder.push_back(NameOfChild(child));
        // Tab stops are gathered in z-order, which is the order Tab moves focus through a window's
        // children, so comparing them with kTabOrder checks the focus order.
        if (GetWindowLongPtrW(child, GWL_STYLE) & WS_TABSTOP) tabStops.push_back(NameOfChild(child));
    }
    // The literal list pins the order on its own, so a change made only in facts::kCreationOrder
    // is still caught.
    const std::vector<std::string> expected = {"Command1", "Command2", "Drive1", "Label1", "Text1",
                                               "Label2",   "Text3",    "Dir1",   "Label3", "Text2",
                                               "Label4",   "Text4",    "Label5", "Text5"};
    EXPECT_EQ(zOrder, expected);
    // Z-order must also equal the creation order in facts, which keeps each label right before its
    // box, the position NameByLabelRule reads the name from.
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
        // The trace carries the name in UTF-8 so that a failure says which box was misnamed.
        SCOPED_TRACE(WideToUtf8(name));
        EXPECT_EQ(NameByLabelRule(window->Control(facts::ControlOf(box))), name);
    }
    // Every control: a button or a label by its own caption, a box by its
    // label's, and neither list by a label (each has a name of its own).
    for (const facts::Control& control : facts::kControls) {
        SCOPED_TRACE(std::string(control.name));
        // A control starts with its own caption as the expected name; a control listed as a box in
        // kLabels takes its label's caption instead, and if one were listed twice the last pair
        // would win.
        std::string_view expected = control.caption;
        for (const facts::LabelOf& pair : facts::kLabels) {
            if (pair.box == control.name) expected = facts::ControlNamed(pair.label).caption;
        }
        // The comparison is made in UTF-16 because NameByLabelRule returns the window text as
        // Windows holds it.
        EXPECT_EQ(NameByLabelRule(window->Control(control.name)), Utf8ToWide(expected));
    }
}

TEST_F(AccessibilityTest, EveryRowOfBothListsReadsAsItsTextFromAnotherProcess) {
    work.Make({L"図面", L"10", L"9", L"作業 2024"});
    const auto window = OpenWindow();

    std::vector<std::wstring> folders = ChainOf(window->Dir1().Path());
    folders[0] = L"C:\\";
    for (std::size_t i = 1; i < folders.size(); ++i) folders[i] = folders[i].substr(folders[i].rfind(L'\\') + 1);
    // "9" is expected before "10", so the list orders digit runs by their value and not character
    // by character; the two other names follow in the order given.
    for (const wchar_t* name : {L"9", L"10", L"作業 2024", L"図面"}) folders.emplace_back(name);
    // RowsReadFromOutside pumps this thread's messages while it waits, which the list needs in
    // order to answer the reader's requests.
    EXPECT_EQ(RowsReadFromOutside(window->Dir1().Handle()), folders);

    // The labels come on threads of their own once the window is drawn.
    for (int waited = 0; window->Drive1().ReadingLabels() && waited < 30000; waited += 5) {
        // With no handles this waits only for the 5 ms timeout or for input to arrive.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        Pump(window->Handle());
    }
    std::vector<std::wstring> drives;
    // The expected rows come from DriveText for each root, so the check uses the same formatting
    // as the list itself.
    for (const std::wstring& root : window->Drive1().Roots()) drives.push_back(DriveText(root));
    ASSERT_GE(drives.size(), 2u);
    // The first row must be drive C, shown in lower case.
    EXPECT_EQ(drives[0].substr(0, 2), L"c:");
    EXPECT_EQ(RowsReadFromOutside(window->Drive1().Handle()), drives);
}

// In place of the system's annotation service for as long as it lives: it
// records the names given and taken away, or refuses as a system without
// one does.
class FakeAnnotationService final : public IAccPropServices, public IClassFactory {
public:
    // None accepts names; NoService makes the factory refuse to create the service; NoNames hands
    // out the service but refuses to set or clear names with E_NOTIMPL.
    enum Refusal { None, NoService, NoNames };

    explicit FakeAnnotationService(Refusal refusal) : refusal_(refusal) {
        // joined_ records whether this thread joined COM here, so that only a successful join is
        // undone; S_FALSE also counts as success and needs its own CoUninitialize.
        joined_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        // Registering this object as the class object for CLSID_AccPropServices makes creations of
        // that class in this process come here instead of to the system's service;
        // REGCLS_MULTIPLEUSE lets each creation reuse it.
        registered_ = SUCCEEDED(CoRegisterClassObject(CLSID_AccPropServices, static_cast<IClassFactory*>(this),
                                                      CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_));
    }
    ~FakeAnnotationService() {
        // The class object is revoked before COM is left, the reverse of the constructor's order.
        if (registered_) CoRevokeClassObject(cookie_);
        if (joined_) CoUninitialize();
    }
    // Copying is deleted because the registration cookie and the COM join belong to one object.
    FakeAnnotationService(const FakeAnnotationService&) = delete;
    FakeAnnotationService& operator=(const FakeAnnotationService&) = delete;

    bool Registered() const { return registered_; }
    // named holds each accepted SetHwndPropStr call in order, as window and name; cleared holds
    // each window whose name was cleared.
    std::vector<std::pair<HWND, std::wstring>> named;
    std::vector<HWND> cleared;

    // IUnknown; the object lives on the test's stack.
    HRESULT WINAPI QueryInterface(REFIID iid, void** object) override {
        // IUnknown and IClassFactory give the factory view and IAccPropServices the service view,
        // both of this same object.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *object = static_cast<IClassFactory*>(this);
        } else if (IsEqualIID(iid, IID_IAccPropServices)) {
            *object = static_cast<IAccPropServices*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    // Counting is a no-op: the object's lifetime is the test's scope, so AddRef and Release return
    // fixed values and nothing is ever deleted.
    ULONG WINAPI AddRef() override { return 2; }
    ULONG WINAPI Release() override { return 1; }

    // IClassFactory
    HRESULT WINAPI CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        *object = nullptr;
        // Aggregation is refused, as COM requires of a factory that does not support it.
        if (outer) return CLASS_E_NOAGGREGATION;
        // With NoService the window's attempt to create the service fails as it would on a system
        // without one.
        if (refusal_ == NoService) return CLASS_E_CLASSNOTAVAILABLE;
        // Otherwise QueryInterface hands back this object for the requested interface.
        return QueryInterface(iid, object);
    }
    HRESULT WINAPI LockServer(BOOL) override { return S_OK; }

    // IAccPropServices: names of whole windows, as the window gives them.
    HRESULT WINAPI SetHwndPropStr(HWND hwnd, DWORD idObject, DWORD idChild, MSAAPROPID idProp,
                                  LPCWSTR str) override {
        // With NoNames the service exists but takes no names.
        if (refusal_ == NoNames) return E_NOTIMPL;
        // Only a name for a window's whole client object (OBJID_CLIENT with CHILDID_SELF) is
        // accepted; a name for a child element or another property gets E_INVALIDARG and is not
        // recorded.
        const bool wholeWindow = idObject == static_cast<DWORD>(OBJID_CLIENT) && idChild == CHILDID_SELF;
        if (!wholeWindow || !IsEqualGUID(idProp, PROPID_ACC_NAME)) return E_INVALIDARG;
        // The string is copied into a wstring, so the caller's buffer need not outlive the call.
        named.emplace_back(hwnd, str);
        return S_OK;
    }
    HRESULT WINAPI ClearHwndProps(HWND hwnd, DWORD idObject, DWORD idChild, const MSAAPROPID* props,
                                  int count) override {
        if (refusal_ == NoNames) return E_NOTIMPL;
        const bool wholeWindow = idObject == static_cast<DWORD>(OBJID_CLIENT) && idChild == CHILDID_SELF;
        // A clear is recorded only when it is for the whole window and its property list includes
        // PROPID_ACC_NAME; a count of zero records nothing.
        if (wholeWindow && std::any_of(props, props + count, [](const MSAAPROPID& p) {
                return IsEqualGUID(p, PROPID_ACC_NAME);
            })) {
            cleared.push_back(hwnd);
        }
        // Unrecorded clears still report success.
        return S_OK;
    }
    // Every remaining method returns E_NOTIMPL, so a window that annotated any other way would see
    // that call fail.
    HRESULT WINAPI SetPropValue(const BYTE*, DWORD, MSAAPROPID, VARIANT) override { return E_NOTIMPL; }
    HRESULT WINAPI SetPropServer(const BYTE*, DWORD, const MSAAPROPID*, int, IAccPropServer*, AnnoScope) override {
        return E_NOTIMPL;
    }
    HRESULT WINAPI ClearProps(const BYTE*, DWORD, const MSAAPROPID*, int) override { return E_NOTIMPL; }
    HRESULT WINAPI SetHwndProp(HWND, DWORD, DWORD, MSAAPROPID, VARIANT) override { return E_NOTIMPL; }
    HRESULT WINAPI SetHwndPropServer(HWND, DWORD, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                                     AnnoScope) override {
        return E_NOTIMPL;
    }
    HRESULT WINAPI ComposeHwndIdentityString(HWND, DWORD, DWORD, BYTE**, DWORD*) override { return E_NOTIMPL; }
    HRESULT WINAPI DecomposeHwndIdentityString(const BYTE*, DWORD, HWND*, DWORD*, DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT WINAPI SetHmenuProp(HMENU, DWORD, MSAAPROPID, VARIANT) override { return E_NOTIMPL; }
    HRESULT WINAPI SetHmenuPropStr(HMENU, DWORD, MSAAPROPID, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT WINAPI SetHmenuPropServer(HMENU, DWORD, const MSAAPROPID*, int, IAccPropServer*, AnnoScope) override {
        return E_NOTIMPL;
    }
    HRESULT WINAPI ClearHmenuProps(HMENU, DWORD, const MSAAPROPID*, int) override { return E_NOTIMPL; }
    HRESULT WINAPI ComposeHmenuIdentityString(HMENU, DWORD, BYTE**, DWORD*) override { return E_NOTIMPL; }
    HRESULT WINAPI DecomposeHmenuIdentityString(const BYTE*, DWORD, HMENU*, DWORD*) override { return E_NOTIMPL; }

private:
    Refusal refusal_;
    bool joined_ = false;
    bool registered_ = false;
    DWORD cookie_ = 0;
};

TEST_F(AccessibilityTest, TheListsAreNamedThroughDynamicAnnotationUntilTheWindowCloses) {
    FakeAnnotationService service(FakeAnnotationService::None);
    // The test stops here if registration failed, since otherwise the system's own service would
    // take the names.
    ASSERT_TRUE(service.Registered());
    auto window = OpenWindow();
    const HWND drive1 = window->Drive1().Handle();
    const HWND dir1 = window->Dir1().Handle();
    // Exactly two names, first the drive list and then the folder list, each on its own list's
    // handle.
    const std::vector<std::pair<HWND, std::wstring>> expected = {{drive1, L"ドライブ"}, {dir1, L"フォルダー"}};
    EXPECT_EQ(service.named, expected);
    // The names in facts, which the README check also uses, must be the same strings the window
    // gives.
    EXPECT_EQ(Utf8ToWide(facts::kDriveListName), L"ドライブ");
    EXPECT_EQ(Utf8ToWide(facts::kFolderListName), L"フォルダー");
    EXPECT_TRUE(service.cleared.empty());

    // Taken away when the window closes, while the lists are still there.
    SendMessageW(window->Control("Command2"), BM_CLICK, 0, 0);
    // A null handle shows that the window was already destroyed when BM_CLICK returned.
    EXPECT_EQ(window->Handle(), nullptr);
    EXPECT_EQ(service.cleared, (std::vector<HWND>{drive1, dir1}));
    // Releasing the closed window must not clear the names a second time.
    window.reset();
    EXPECT_EQ(service.cleared.size(), 2u);
    // Closing must also have asked the program to quit, which TakeQuit finds and takes.
    EXPECT_TRUE(TakeQuit());
}

TEST_F(AccessibilityTest, ASystemWithoutAnnotationLeavesTheListsUnnamedAndSaysNothing) {
    // Both ways of refusing run in turn, each with a fresh service, registered again.
    for (const auto refusal : {FakeAnnotationService::NoService, FakeAnnotationService::NoNames}) {
        SCOPED_TRACE(refusal == FakeAnnotationService::NoService ? "no service" : "names refused");
        FakeAnnotationService service(refusal);
        ASSERT_TRUE(service.Registered());
        {
            const auto window = OpenWindow();
            EXPECT_TRUE(service.named.empty());
            // Without names both lists still work: the folder list opens the work folder and the
            // drive list has roots.
            EXPECT_TRUE(window->Dir1().SetPath(work.Path()));
            EXPECT_GT(window->Drive1().Roots().size(), 0u);
        }
        // Checked after the inner scope, so closing the window is covered too: no message was
        // shown and no standard dialog box of class #32770 is open.
        EXPECT_TRUE(messages.texts.empty());
        EXPECT_EQ(FindWindowW(L"#32770", nullptr), nullptr);
    }
}

TEST_F(AccessibilityTest, TheReadmeForAutomationListsEveryControlAsTheWindowShowsIt) {
    const auto window = OpenWindow();
    const std::vector<std::vector<std::string>> rows = ReadmeRows();
    const std::vector<HWND> children = ChildrenInZOrder(window->Handle());
    // The counts must match before rows[i] is indexed for each child.
    ASSERT_EQ(rows.size(), children.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        const HWND child = children[i];
        const std::string name = NameOfChild(child);
        SCOPED_TRACE(name);
        // Control, name, id, control type, tab stop, what it holds.
        ASSERT_EQ(rows[i].size(), 6u);
        EXPECT_EQ(rows[i][0], name);
        // The name column is what the label rule gives, except for the two lists, whose names come
        // through annotation instead of a label.
        std::string readName = WideToUtf8(NameByLabelRule(child));
        if (name == "Drive1") readName = facts::kDriveListName;
        if (name == "Dir1") readName = facts::kFolderListName;
        EXPECT_EQ(rows[i][1], readName);
        // The id column must agree both with the live window and with ControlId for the same name.
        EXPECT_EQ(rows[i][2], std::to_string(GetDlgCtrlID(child)));
        EXPECT_EQ(rows[i][2], std::to_string(ControlId(name)));
        EXPECT_EQ(rows[i][3], ControlTypeOf(child));
        const auto stop = std::find(facts::kTabOrder.begin(), facts::kTabOrder.end(), name);
        // The tab-stop column is the control's position in kTabOrder counting from 1, so the third
        // entry reads "3"; a control not in kTabOrder must leave the cell empty.
        EXPECT_EQ(rows[i][4], stop == facts::kTabOrder.end() ? "" : std::to_string(stop - facts::kTabOrder.begin() + 1));
    }
}

}  // namespace
}  // namespace velmoric::win32
