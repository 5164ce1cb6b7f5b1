// Velmoric on Windows: the window is the whole program.
#include <windows.h>
#include <commctrl.h>

#include "ui/win32/scoped.h"
#include "ui/win32/velmoric_window.h"

namespace {

// Held for as long as the program runs. The setup program and the
// uninstaller look for it by this name (packaging/windows/common.nsh) and
// ask for Velmoric to be closed before they replace or remove it.
constexpr wchar_t kRunningMutex[] = L"Velmoric.Running";

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    const velmoric::win32::ScopedHandle running(CreateMutexW(nullptr, FALSE, kRunningMutex));
    // A drive without a disc fails quietly, Windows asks for none, wherever
    // the program touches it: the saving of a drawing as well as the drive
    // and folder lists (which also quiet their own reads, for hosts of the
    // window other than this program).
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    velmoric::win32::Velmoric window({}, instance);
    if (!window.Handle()) return 1;
    ShowWindow(window.Handle(), show);
    UpdateWindow(window.Handle());
    return velmoric::win32::RunMessageLoop(window.Handle());
}
