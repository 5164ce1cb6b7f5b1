// Reads the rows of a list box, or of a combo box's list, of another
// process, as a screen reader or an automation tool does (list_rows.h):
// row_reader WINDOW FILE reads those of the window whose handle WINDOW gives
// in decimal and writes their texts to FILE in UTF-16, one a line. Exit
// code 1 when the window refuses a message.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>

#include "tests/win32/list_rows.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    const auto window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::wcstoull(argv[1], nullptr, 10)));
    const auto rows = velmoric::win32::testing::ReadRows(window);
    if (!rows) return 1;
    std::wstring texts;
    for (const std::wstring& row : *rows) texts += row + L'\n';
    FILE* file = _wfopen(argv[2], L"wb");
    if (!file) return 1;
    const bool written = std::fwrite(texts.data(), sizeof(wchar_t), texts.size(), file) == texts.size();
    return std::fclose(file) == 0 && written ? 0 : 1;
}
