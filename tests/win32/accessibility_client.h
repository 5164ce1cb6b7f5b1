// The window as an accessibility client sees it from outside: its child
// windows in z-order and the name that Windows' standard proxies (MSAA, and
// UI Automation through them) give each.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32_test_support.h"

namespace velmoric::win32::testing {

inline std::vector<HWND> ChildrenInZOrder(HWND window) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    return children;
}

inline bool IsOfClass(HWND window, const wchar_t* name) {
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    return _wcsicmp(className, name) == 0;
}

// The label rule of the standard proxies: a button or a label is named by
// its own text; a control without text of its own (an edit box, a list, a
// combo box) by the label, a STATIC, that stands right before it in z-order
// among the visible windows, and by nothing when another control stands
// there.
inline std::wstring NameByLabelRule(HWND control) {
    if (IsOfClass(control, L"Button") || IsOfClass(control, L"Static")) return Text(control);
    for (HWND before = GetWindow(control, GW_HWNDPREV); before; before = GetWindow(before, GW_HWNDPREV)) {
        if (!(GetWindowLongPtrW(before, GWL_STYLE) & WS_VISIBLE)) continue;
        if (SendMessageW(before, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) return Text(before);
        return {};
    }
    return {};
}

}  // namespace velmoric::win32::testing
