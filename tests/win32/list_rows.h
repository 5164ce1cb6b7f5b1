// Reads the text of every row of a list box, or of a combo box's list, with
// the messages that screen readers and automation tools send: the count,
// each row's length and its text (LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT;
// the CB_ ones for a combo box).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace velmoric::win32::testing {

// Nothing when the window refuses a message or gives a text of another
// length than it said.
inline std::optional<std::vector<std::wstring>> ReadRows(HWND list) {
    wchar_t className[32] = {};
    GetClassNameW(list, className, 32);
    const bool combo = _wcsicmp(className, L"ComboBox") == 0;
    const LRESULT count = SendMessageW(list, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    if (count < 0) return std::nullopt;
    std::vector<std::wstring> rows;
    for (LRESULT row = 0; row < count; ++row) {
        const auto index = static_cast<WPARAM>(row);
        const LRESULT length = SendMessageW(list, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, index, 0);
        if (length < 0) return std::nullopt;
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        const LRESULT copied =
            SendMessageW(list, combo ? CB_GETLBTEXT : LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
        if (copied != length) return std::nullopt;
        text.resize(static_cast<std::size_t>(length));
        rows.push_back(std::move(text));
    }
    return rows;
}

}  // namespace velmoric::win32::testing
