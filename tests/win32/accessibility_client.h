// The window as an accessibility client sees it from outside: its child
// windows in z-order, the name that Windows' standard proxies (MSAA, and UI
// Automation through them) give each, and the rows of a list as another
// process reads them (list_rows.h has the reading itself).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/win32/list_rows.h"
#include "ui/win32/scoped.h"
#include "tests/win32/win32_test_support.h"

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

// The text of every row of a list box or of a combo box's list, as another
// process reads them (row_reader.exe beside the tests), which the system
// copies across only where the rows hold texts. The window answers while
// this waits.
inline std::vector<std::wstring> RowsReadFromOutside(HWND list) {
    static int reads = 0;
    wchar_t self[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
    std::wstring reader = self;
    reader.erase(reader.rfind(L'\\') + 1);
    reader += L"row_reader.exe";
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring file = std::wstring(temp) + L"velmoric-rows-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++reads) + L".txt";
    std::wstring command = L"\"" + reader + L"\" " + std::to_wstring(reinterpret_cast<std::uintptr_t>(list)) + L" \"" +
                           file + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(reader.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started)) {
        ADD_FAILURE() << "cannot start row_reader.exe";
        return {};
    }
    const ScopedHandle process(started.hProcess);
    const ScopedHandle thread(started.hThread);
    for (int waited = 0;;) {
        const DWORD woken = MsgWaitForMultipleObjects(1, &started.hProcess, FALSE, 100, QS_ALLINPUT);
        if (woken == WAIT_OBJECT_0) break;
        if (woken == WAIT_TIMEOUT && (waited += 100) >= 120000) {
            TerminateProcess(process.Get(), 3);
            ADD_FAILURE() << "row_reader.exe did not finish";
            return {};
        }
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    DWORD exitCode = 1;
    GetExitCodeProcess(process.Get(), &exitCode);
    EXPECT_EQ(exitCode, 0u) << "the list refused a row to row_reader.exe";

    std::ifstream in(std::filesystem::path(file), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    DeleteFileW(file.c_str());
    std::wstring texts(bytes.size() / sizeof(wchar_t), L'\0');
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(texts.size() * sizeof(wchar_t)),
              reinterpret_cast<char*>(texts.data()));
    std::vector<std::wstring> rows;
    for (std::size_t start = 0, end; (end = texts.find(L'\n', start)) != std::wstring::npos; start = end + 1) {
        rows.push_back(texts.substr(start, end - start));
    }
    return rows;
}

}  // namespace velmoric::win32::testing
