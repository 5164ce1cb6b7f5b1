// The least a Win32 window with Velmoric's controls does to show itself:
// the same caption, client size and fourteen controls of the same kinds
// (STATIC, EDIT, BUTTON, a drop-down list combo box, a list box), with the
// captions and places of the same table at 96 DPI, in the system's message
// font, and no logic of ours (no drives, no folders, no font fitting, no
// icon beyond the default). It carries the program's manifest, so that its
// controls are the same common controls as the program's. The Wine start-up
// benchmark times the program against it.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <string_view>

#include "ui/facts/window_facts.h"

namespace {

namespace facts = velmoric::facts;

// The program's frame: a title bar with the window menu, minimize and close,
// a sizable border and no maximize button.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;

int Pixels(int twips) { return facts::ToPixels(twips, facts::kStandardDpi); }

std::wstring Wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

struct Kind {
    const wchar_t* windowClass;
    DWORD style;
    DWORD exStyle;
};

Kind KindOf(facts::Kind kind) {
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    switch (kind) {
        case facts::Kind::DriveList: return {L"COMBOBOX", child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0};
        case facts::Kind::FolderList:
            return {L"LISTBOX", child | WS_TABSTOP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE};
        case facts::Kind::Label: return {L"STATIC", child | SS_LEFT | SS_NOPREFIX, 0};
        case facts::Kind::TextBox: return {L"EDIT", child | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
        case facts::Kind::PushButton: return {L"BUTTON", child | WS_TABSTOP | BS_PUSHBUTTON, 0};
    }
    return {L"STATIC", child, 0};
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    // The common controls of version 6, loaded as the program loads them.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = L"VelmoricBareWindow";
    if (!RegisterClassExW(&windowClass)) return 1;

    RECT frame = {0, 0, Pixels(facts::kClientArea.width), Pixels(facts::kClientArea.height)};
    AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
    const HWND window = CreateWindowExW(kExStyle, windowClass.lpszClassName, Wide(facts::kWindowCaption).c_str(),
                                        kStyle, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                                        frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;

    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    const HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);

    int id = 100;
    for (const facts::Control& control : facts::kControls) {
        const Kind kind = KindOf(control.kind);
        const HWND handle = CreateWindowExW(
            kind.exStyle, kind.windowClass, Wide(control.caption).c_str(), kind.style, Pixels(control.place.left),
            Pixels(control.place.top), Pixels(control.place.width), Pixels(control.place.height), window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), instance, nullptr);
        SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }

    ShowWindow(window, show);
    UpdateWindow(window);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(window, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    DeleteObject(font);
    return static_cast<int>(msg.wParam);
}
