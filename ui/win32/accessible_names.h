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
    // thread is) when it first names a control, where it is not joined yet,
    // for as long as it lives.
    AccessibleNames() = default;
    // Takes the names away again.
    ~AccessibleNames();
    AccessibleNames(const AccessibleNames&) = delete;
    AccessibleNames& operator=(const AccessibleNames&) = delete;

    // Names control; false where the system does not take the name. The
    // system's service is asked for once: a system without it is not asked
    // again for each control.
    bool Name(HWND control, std::wstring_view name);
    // Takes every name given away, before the controls go.
    void Clear();

private:
    bool joinedCom_ = false;
    // Whether the service has been asked for.
    bool asked_ = false;
    Microsoft::WRL::ComPtr<IAccPropServices> services_;
    std::vector<HWND> named_;
};

}  // namespace velmoric::win32
