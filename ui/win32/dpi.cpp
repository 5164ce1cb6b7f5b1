/*
 * Looks up the per-monitor DPI functions of user32 once, on first use, and keeps them in one
 * static table that every function here reads. Each function calls its newer system function where
 * that was found. Otherwise it falls back to the older call and scales the result from the system
 * DPI to the DPI asked for with MulDiv. Static local initialization builds the table once, even
 * when several threads call at the same time.
 */
#include "ui/win32/dpi.h"

#include "ui/win32/scoped.h"

namespace velmoric::win32 {

namespace {

// The DPI functions of newer Windows, looked up once; null where missing.
struct DpiFunctions {
    decltype(&::GetDpiForWindow) getDpiForWindow = nullptr;
    decltype(&::AdjustWindowRectExForDpi) adjustWindowRectExForDpi = nullptr;
    decltype(&::GetSystemMetricsForDpi) getSystemMetricsForDpi = nullptr;
    decltype(&::SystemParametersInfoForDpi) systemParametersInfoForDpi = nullptr;
    decltype(&::EnableNonClientDpiScaling) enableNonClientDpiScaling = nullptr;
};

template <typename Function>
void Find(HMODULE module, const char* name, Function& function) {
    // Through the generic function type, which every function type may be
    // cast to and from.
    function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// user32 is only looked up with GetModuleHandleW, not loaded here, so every entry stays null if it
// is not in the process already; a function the system lacks also stays null.
const DpiFunctions& Functions() {
    static const DpiFunctions functions = [] {
        DpiFunctions found;
        if (const HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
            Find(user32, "GetDpiForWindow", found.getDpiForWindow);
            Find(user32, "AdjustWindowRectExForDpi", found.adjustWindowRectExForDpi);
            Find(user32, "GetSystemMetricsForDpi", found.getSystemMetricsForDpi);
            Find(user32, "SystemParametersInfoForDpi", found.systemParametersInfoForDpi);
            Find(user32, "EnableNonClientDpiScaling", found.enableNonClientDpiScaling);
        }
        return found;
    }();
    return functions;
}

}  // namespace

UINT SystemDpi() {
    const ScopedDc screen(nullptr);
    // No screen DC, or a value that is not positive, gives the standard DPI instead.
    const int dpi = screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : facts::kStandardDpi;
}

UINT DpiOf(HWND window) {
    if (Functions().getDpiForWindow) {
        // A zero result, such as for a window that is not valid, falls through to the system DPI.
        if (const UINT dpi = Functions().getDpiForWindow(window)) return dpi;
    }
    return SystemDpi();
}

// MulDiv rounds the result: 10 pixels at 144 dpi gives 10*144/96 = 15.
int Scale(int pixels96, UINT dpi) { return MulDiv(pixels96, static_cast<int>(dpi), facts::kStandardDpi); }

RECT PixelsOf(const facts::Twips& place, UINT dpi) {
    const int d = static_cast<int>(dpi);
    const int left = facts::ToPixels(place.left, d);
    const int top = facts::ToPixels(place.top, d);
    return {left, top, left + facts::ToPixels(place.width, d), top + facts::ToPixels(place.height, d)};
}

SIZE WindowSizeFor(int width, int height, DWORD style, DWORD exStyle, UINT dpi) {
    RECT rect = {0, 0, width, height};
    if (Functions().adjustWindowRectExForDpi) {
        Functions().adjustWindowRectExForDpi(&rect, style, FALSE, exStyle, dpi);
    } else {
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    }
    return {rect.right - rect.left, rect.bottom - rect.top};
}

int SystemMetric(int index, UINT dpi) {
    if (Functions().getSystemMetricsForDpi) return Functions().getSystemMetricsForDpi(index, dpi);
    // The older call answers for the system DPI, so 20 at a system DPI of 96 becomes 20*120/96 =
    // 25 for dpi 120.
    return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(SystemDpi()));
}

LOGFONTW MessageFont(UINT dpi) {
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    if (Functions().systemParametersInfoForDpi &&
        Functions().systemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
        return metrics.lfMessageFont;
    }
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        LOGFONTW font = metrics.lfMessageFont;
        // A negative lfHeight (a character height) keeps its sign through MulDiv.
        font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), static_cast<int>(SystemDpi()));
        return font;
    }
    // 9 points, the size of the message font on a standard system.
    LOGFONTW font = {};
    // At 96 dpi this is -(9*96/72) = -12.
    font.lfHeight = -MulDiv(9, static_cast<int>(dpi), 72);
    font.lfCharSet = DEFAULT_CHARSET;
    return font;
}

void EnableNonClientScaling(HWND window) {
    if (Functions().enableNonClientDpiScaling) Functions().enableNonClientDpiScaling(window);
}

}  // namespace velmoric::win32
