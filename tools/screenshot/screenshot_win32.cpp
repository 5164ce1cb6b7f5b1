// Shows the main window filled in with an example and saves a picture of
// the whole window, title bar included, as a 24-bit BMP file named by the
// first argument (scripts/screenshot-windows turns it into a PNG). A second
// argument names the control (as the window's table does) that has the
// keyboard focus in the picture; Command1 has it otherwise, as at start.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tools/screenshot/screenshot_example.h"
#include "core/utf16.h"
#include "ui/win32/scoped.h"
#include "ui/win32/velmoric_window.h"

namespace {

namespace win32 = velmoric::win32;

// Lets the window draw everything it has to draw, the folder list's
// subfolders and the drives' labels too, which come from threads of their
// own.
void Settle(velmoric::win32::Velmoric& window) {
    for (int round = 0;
         round < 20 || ((window.Dir1().Reading() || window.Drive1().ReadingLabels()) && round < 2400); ++round) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) velmoric::win32::DispatchFor(window.Handle(), msg);
        Sleep(25);
    }
}

bool SaveBitmap(const wchar_t* path, HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up, as BMP files store it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const win32::ScopedDc screen(nullptr);
    const win32::ScopedMemoryDc memory(CreateCompatibleDC(screen.Get()));
    const win32::ScopedGdiObject<HBITMAP> bitmap(
        CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const win32::ScopedSelect selected(memory.Get(), bitmap.Get());
    // Copied from the screen: the window is shown on top of everything.
    const bool printed = BitBlt(memory.Get(), 0, 0, width, height,
                                win32::ScopedDc(window, win32::ScopedDc::WholeWindow).Get(), 0, 0, SRCCOPY);
    GdiFlush();

    const int stride = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER header = {};
    header.bfType = 0x4D42;  // "BM"
    header.bfOffBits = sizeof header + sizeof info.bmiHeader;
    header.bfSize = header.bfOffBits + static_cast<DWORD>(stride * height);
    bool written = false;
    if (printed) {
        if (FILE* file = _wfopen(path, L"wb")) {
            written = std::fwrite(&header, sizeof header, 1, file) == 1 &&
                      std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, file) == 1 &&
                      std::fwrite(bits, static_cast<std::size_t>(stride) * height, 1, file) == 1;
            written = std::fclose(file) == 0 && written;
        }
    }
    return written;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int count = 0;
    const win32::ScopedLocalMemory<wchar_t**> arguments(CommandLineToArgvW(GetCommandLineW(), &count));
    const auto focused = [&]() -> const velmoric::facts::Control* {
        if (count != 3) return nullptr;
        const std::string name = velmoric::WideToUtf8(arguments.Get()[2]);
        for (const velmoric::facts::Control& control : velmoric::facts::kControls) {
            if (control.name == name) return &control;
        }
        return nullptr;
    }();
    if (!arguments || (count != 2 && !focused)) {
        std::fputs("usage: velmoric_screenshot <file.bmp> [control]\n", stderr);
        return 2;
    }
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    velmoric::win32::Velmoric window({}, instance);
    if (!window.Handle()) return 1;
    for (const auto& [name, text] : velmoric::screenshot::kExample) {
        SetWindowTextW(window.Control(name), velmoric::Utf8ToWide(text).c_str());
    }
    SetWindowPos(window.Handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(window.Handle(), SW_SHOWNORMAL);
    UpdateWindow(window.Handle());
    Settle(window);
    if (focused) {
        SetFocus(window.Control(focused->name));
        Settle(window);
    }
    const bool saved = SaveBitmap(arguments.Get()[1], window.Handle());
    if (!saved) {
        std::fputs("velmoric_screenshot: cannot save the picture\n", stderr);
        return 1;
    }
    return 0;
}
