// Names of the window's controls for accessibility clients (screen readers,
// UI Automation, automation tools) where no label names them: the drive
// list and the folder list. They are given through Windows' Dynamic
// Annotation (IAccPropServices). A system without it (Wine has none) simply
// shows no name: nothing is reported to the user.
#pragma once

#include <windows.h>
#include <oleacc.h>
#include <wrl/client.h>

#include <string_view>
#include <vector>

namespace velmoric::win32 {

class AccessibleNames {
public:
    // Joins the thread to COM (single-threaded apartment, as a window's
    // thread is) for as long as it lives, where it is not joined yet.
    AccessibleNames();
    // Takes the names away again.
    ~AccessibleNames();
    AccessibleNames(const AccessibleNames&) = delete;
    AccessibleNames& operator=(const AccessibleNames&) = delete;

    // Names control; false where the system does not take the name.
    bool Name(HWND control, std::wstring_view name);
    // Takes every name given away, before the controls go.
    void Clear();

private:
    bool joinedCom_ = false;
    Microsoft::WRL::ComPtr<IAccPropServices> services_;
    std::vector<HWND> named_;
};

}  // namespace velmoric::win32
