#include "ui/win32/velmoric_window.h"

#include <commctrl.h>

#include <utility>
#include <vector>

#include "ui/win32/caption_font.h"
#include "ui/win32/dpi.h"
#include "ui/win32/message_box.h"
#include "ui/win32/paths.h"
#include "ui/win32/start_trace.h"
#include "resources/resource.h"
#include "core/utf16.h"

namespace velmoric::win32 {

namespace {

// Rows the drive list shows when it drops down.
constexpr int kDriveRows = 8;

// Posted to the window as it is made: the lists are named when the message
// loop first runs, after the window has been shown and drawn, as naming them
// joins COM and loads the system's accessibility library.
constexpr UINT kNameLists = WM_APP + 1;

const std::wstring& ClassName() {
    static const std::wstring name = Utf8ToWide(facts::kWindowName);
    return name;
}

// The room a caption has in its control at dpi: the whole of a label; a
// push button's face within its edge and focus frame.
SIZE CaptionRoom(const facts::Control& control, UINT dpi) {
    const RECT place = PixelsOf(control.place, dpi);
    SIZE room = {place.right - place.left, place.bottom - place.top};
    if (control.kind == facts::Kind::PushButton) {
        room.cx -= 2 * Scale(5, dpi);
        room.cy -= 2 * Scale(3, dpi);
    }
    return room;
}

// Keeps a push button from ever being the default one, which Enter would
// press: the dialog manager makes a button that takes the focus the
// default in dialogs, and asks each button whether it is.
LRESULT CALLBACK PlainButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    switch (message) {
        case WM_GETDLGCODE: {
            const LRESULT code = DefSubclassProc(button, message, wParam, lParam);
            return code & DLGC_DEFPUSHBUTTON ? (code & ~DLGC_DEFPUSHBUTTON) | DLGC_UNDEFPUSHBUTTON : code;
        }
        case BM_SETSTYLE:
            if ((wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON) wParam = (wParam & ~BS_TYPEMASK) | BS_PUSHBUTTON;
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(button, PlainButtonProc, 1);
            break;
        default:
            break;
    }
    return DefSubclassProc(button, message, wParam, lParam);
}

bool RegisterWindowClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    if (GetClassInfoExW(instance, ClassName().c_str(), &windowClass)) return true;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = ClassName().c_str();
    // No icon of the class: the window's own, loaded once at the sizes its
    // DPI needs (SetIcons), are the ones shown. A class icon would be loaded
    // at the system's sizes, and a small one made from it, only to be
    // replaced before the window shows.
    return RegisterClassExW(&windowClass) != 0;
}

}  // namespace

Velmoric::Velmoric(DriveSource driveRoots, HINSTANCE instance, std::shared_ptr<const facts::SubfolderReader> folders,
                   std::shared_ptr<const facts::DriveLabelReader> labels)
    : instance_(instance), drive1_(std::move(labels)), dir1_(std::move(folders)) {
    RegisterWindowClass(instance_, WindowProc);
    TraceStartStep("window class");
    const std::wstring caption = Utf8ToWide(facts::kWindowCaption);
    // Made at the default place, at the size of the system's DPI; the
    // client area depends on the DPI of the monitor the window lands on, so
    // it is sized again should that be another.
    const UINT expected = SystemDpi();
    SIZE size = WindowSizeAt(expected);
    CreateWindowExW(kWindowExStyle, ClassName().c_str(), caption.c_str(), kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                    size.cx, size.cy, nullptr, nullptr, instance_, this);
    if (!window_) return;
    TraceStartStep("main window");
    dpi_ = DpiOf(window_);
    font_ = CaptionFontFor(dpi_);
    TraceStartStep("caption font");
    CreateControls(driveRoots);
    SetIcons(dpi_);
    TraceStartStep("icons");
    if (dpi_ != expected) {
        size = WindowSizeAt(dpi_);
        SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    TraceStartStep("window size");

    // The working folder, whether or not it can be listed; should it be no
    // folder at all, the list holds none, and no drawing is written until
    // one is chosen.
    shownDrive_ = drive1_.Selected();
    dir1_.SetOpenedHandler([this] { FolderOpened(); });
    dir1_.SetRefusedHandler([this] { FolderRefused(); });
    dir1_.SetPath(WorkingFolder());
    TraceStartStep("working folder");
    lastFocus_ = Control("Command1");
    PostMessageW(window_, kNameLists, 0, 0);
}

void Velmoric::NameLists() {
    accessibleNames_.Name(drive1_.Handle(), Utf8ToWide(facts::kDriveListName));
    accessibleNames_.Name(dir1_.Handle(), Utf8ToWide(facts::kFolderListName));
}

Velmoric::~Velmoric() {
    if (window_) {
        destroying_ = true;
        DestroyWindow(window_);
    }
}

HWND Velmoric::Control(std::string_view name) const { return controls_[facts::IndexOf(name)]; }

// Made in the table's creation order, which the dialog manager follows
// from one Tab stop to the next and accessibility follows from a label to
// its box; each at its place, in the captions' font.
void Velmoric::CreateControls(const DriveSource& driveRoots) {
    for (const std::string_view name : facts::kCreationOrder) {
        const facts::Control& control = facts::ControlNamed(name);
        const int id = ControlId(control.name);
        const auto menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
        const std::wstring caption = Utf8ToWide(control.caption);
        const RECT place = PixelsOf(control.place, dpi_);
        const int left = place.left;
        const int top = place.top;
        const int width = place.right - place.left;
        const int height = place.bottom - place.top;
        HWND handle = nullptr;
        switch (control.kind) {
            case facts::Kind::DriveList:
                drive1_.Create(window_, id, driveRoots);
                handle = drive1_.Handle();
                break;
            case facts::Kind::FolderList:
                dir1_.Create(window_, id);
                handle = dir1_.Handle();
                break;
            case facts::Kind::Label:
                handle = CreateWindowExW(0, L"STATIC", caption.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                                         left, top, width, height, window_, menu, instance_, nullptr);
                break;
            case facts::Kind::TextBox:
                handle = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                                         WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, left, top,
                                         width, height, window_, menu, instance_, nullptr);
                // No limit of its own to what is typed.
                SendMessageW(handle, EM_SETLIMITTEXT, 0, 0);
                break;
            case facts::Kind::PushButton:
                // Never BS_DEFPUSHBUTTON: Enter presses no button.
                handle = CreateWindowExW(0, L"BUTTON", caption.c_str(),
                                         WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, left, top, width, height,
                                         window_, menu, instance_, nullptr);
                SetWindowSubclass(handle, PlainButtonProc, 1, 0);
                break;
        }
        controls_[facts::IndexOf(control.name)] = handle;
        // The two lists are made at no size: their places follow from the
        // font.
        Fit(control, control.kind == facts::Kind::FolderList);
        TraceStartStep(control.name.data());
    }
}

ScopedGdiObject<HFONT> Velmoric::CaptionFontFor(UINT dpi) const {
    std::vector<Caption> captions;
    for (const facts::Control& control : facts::kControls) {
        if (control.kind == facts::Kind::Label || control.kind == facts::Kind::PushButton) {
            captions.push_back({Utf8ToWide(control.caption), CaptionRoom(control, dpi)});
        }
    }
    return MakeCaptionFont(dpi, captions);
}

SIZE Velmoric::WindowSizeAt(UINT dpi) {
    const int d = static_cast<int>(dpi);
    return WindowSizeFor(facts::ToPixels(facts::kClientArea.width, d), facts::ToPixels(facts::kClientArea.height, d),
                         kWindowStyle, kWindowExStyle, dpi);
}

void Velmoric::Fit(const facts::Control& control, bool move) {
    const HWND handle = Control(control.name);
    const RECT place = PixelsOf(control.place, dpi_);
    if (control.kind == facts::Kind::FolderList) {
        dir1_.SetFont(font_.Get(), dpi_);
    } else {
        SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
    }
    if (control.kind == facts::Kind::DriveList) {
        drive1_.Place(place, kDriveRows);
    } else if (move) {
        SetWindowPos(handle, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Font, places and icons for another dpi.
void Velmoric::Layout(UINT dpi) {
    dpi_ = dpi;
    // The old font lives on until every control has the new one.
    const ScopedGdiObject<HFONT> old = std::exchange(font_, CaptionFontFor(dpi));
    for (const facts::Control& control : facts::kControls) Fit(control, true);
    InvalidateRect(window_, nullptr, TRUE);
    SetIcons(dpi);
}

void Velmoric::SetIcons(UINT dpi) {
    const auto load = [this, dpi](int width, int height) {
        return ScopedIcon(static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(VELMORIC_ICON), IMAGE_ICON,
                                                        SystemMetric(width, dpi), SystemMetric(height, dpi),
                                                        LR_DEFAULTCOLOR)));
    };
    ScopedIcon big = load(SM_CXICON, SM_CYICON);
    ScopedIcon small = load(SM_CXSMICON, SM_CYSMICON);
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.Get()));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.Get()));
    // The icons the window showed until now are destroyed here.
    bigIcon_ = std::move(big);
    smallIcon_ = std::move(small);
}

std::string Velmoric::BoxText(Box box) const {
    const HWND edit = Control(facts::ControlOf(box));
    const int length = GetWindowTextLengthW(edit);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), length + 1)));
    return WideToUtf8(text);
}

std::string Velmoric::FolderPath() const { return WideToUtf8(dir1_.Path()); }

std::optional<FileIdentity> Velmoric::ChosenFolder() const { return dir1_.Identity(); }

void Velmoric::ShowMessage(const Message& message) { ShowMessageBox(window_, Utf8ToWide(message.text)); }

// The folder list follows the drive list to the chosen drive's current
// folder, checked off the window's thread. A drive found to be no folder
// takes both lists back to where they were.
void Velmoric::ChangeDrive() {
    const int selected = drive1_.Selected();
    if (selected == shownDrive_ && openingDrive_ < 0) return;
    openingDrive_ = selected;
    if (!dir1_.SetPath(CurrentFolderOf(drive1_.Drive()))) {
        FolderRefused();
    } else if (!dir1_.Opening()) {
        // The folder was current already.
        FolderOpened();
    }
}

void Velmoric::FolderOpened() {
    if (openingDrive_ < 0) return;
    shownDrive_ = openingDrive_;
    openingDrive_ = -1;
}

void Velmoric::FolderRefused() {
    openingDrive_ = -1;
    drive1_.Select(shownDrive_);
}

void Velmoric::OnCommand(int id, int code) {
    if (id == ControlId("Command1") && code == BN_CLICKED) {
        RunConvertCommand(*this);
    } else if (id == ControlId("Command2") && code == BN_CLICKED) {
        // Ends the program at once: nothing is asked and nothing saved.
        DestroyWindow(window_);
    } else if (id == ControlId("Drive1")) {
        // The arrow keys in the open list move the selection too; the drive
        // changes when the list closes on it.
        const bool dropped = SendMessageW(drive1_.Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
        if ((code == CBN_SELCHANGE && !dropped) || code == CBN_CLOSEUP) ChangeDrive();
    }
    // IDOK and IDCANCEL, Enter and Esc from the dialog manager, do nothing.
}

LRESULT CALLBACK Velmoric::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Velmoric*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        EnableNonClientScaling(window);
    }
    auto* self = reinterpret_cast<Velmoric*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    return self->OnMessage(message, wParam, lParam);
}

LRESULT Velmoric::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kNameLists:
            NameLists();
            return 0;
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item->hwndItem == dir1_.Handle()) {
                dir1_.Draw(*item);
                return TRUE;
            }
            break;
        }
        case WM_ACTIVATE:
            // The focus comes back to the control that had it, at start
            // Command1.
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus && IsChild(window_, focus)) lastFocus_ = focus;
            } else if (lastFocus_ && !HIWORD(wParam)) {
                SetFocus(lastFocus_);
                return 0;
            }
            break;
        case WM_SETFOCUS:
            if (lastFocus_) SetFocus(lastFocus_);
            return 0;
        case WM_DPICHANGED: {
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            Layout(LOWORD(wParam));
            return 0;
        }
        case WM_DESTROY:
            // While the lists are still there.
            accessibleNames_.Clear();
            if (!destroying_) PostQuitMessage(0);
            return 0;
        case WM_NCDESTROY: {
            const HWND window = window_;
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            window_ = nullptr;
            controls_ = {};
            return DefWindowProcW(window, message, wParam, lParam);
        }
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void DispatchFor(HWND window, MSG& msg) {
    if (window && IsWindow(window) && IsDialogMessageW(window, &msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

int RunMessageLoop(HWND window) {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchFor(window, msg);
    return static_cast<int>(msg.wParam);
}

}  // namespace velmoric::win32
