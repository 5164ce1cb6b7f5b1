#include "win32/accessible_names.h"

#include <objbase.h>

#include <string>

namespace velmoric::win32 {

AccessibleNames::~AccessibleNames() {
    Clear();
    services_.Reset();
    if (joinedCom_) CoUninitialize();
}

bool AccessibleNames::Name(HWND control, std::wstring_view name) {
    if (!services_) {
        if (asked_) return false;
        asked_ = true;
        // S_FALSE: joined already, and joined once more; RPC_E_CHANGED_MODE:
        // in the multithreaded apartment, where COM works too.
        joinedCom_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                    &services_))) {
            return false;
        }
    }
    const std::wstring text(name);
    if (FAILED(services_->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME,
                                         text.c_str()))) {
        return false;
    }
    named_.push_back(control);
    return true;
}

void AccessibleNames::Clear() {
    for (const HWND control : named_) {
        services_->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &PROPID_ACC_NAME, 1);
    }
    named_.clear();
}

}  // namespace velmoric::win32
