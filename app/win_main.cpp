// Velmoric on Windows: the window is the whole program.
#include <windows.h>
#include <commctrl.h>

#include "win32/velmoric_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    // A drive without a disc fails quietly; Windows asks for none.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    velmoric::win32::Velmoric window({}, instance);
    if (!window.Handle()) return 1;
    ShowWindow(window.Handle(), show);
    UpdateWindow(window.Handle());
    return velmoric::win32::RunMessageLoop(window.Handle());
}
