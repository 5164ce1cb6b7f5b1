#include "ui/win32/accessible_names.h"

#include <objbase.h>

#include <string>
#include <type_traits>

namespace velmoric::win32 {

namespace {

// COM's functions, from ole32.dll loaded when a control is first named
// rather than with the program: ole32 and what it loads in turn are not
// needed before the window shows.
struct Com {
    decltype(&CoInitializeEx) initialize = nullptr;
    decltype(&CoUninitialize) uninitialize = nullptr;
    decltype(&CoCreateInstance) createInstance = nullptr;
};

const Com& TheCom() {
    static const Com com = [] {
        Com functions;
        // Stays loaded until the program ends.
        const HMODULE ole32 = LoadLibraryExW(L"ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!ole32) return functions;
        const auto find = [ole32](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                reinterpret_cast<void*>(GetProcAddress(ole32, name)));
        };
        find(functions.initialize, "CoInitializeEx");
        find(functions.uninitialize, "CoUninitialize");
        find(functions.createInstance, "CoCreateInstance");
        if (!functions.initialize || !functions.uninitialize || !functions.createInstance) return Com{};
        return functions;
    }();
    return com;
}

}  // namespace

AccessibleNames::~AccessibleNames() {
    Clear();
    services_.Reset();
    if (joinedCom_) TheCom().uninitialize();
}

bool AccessibleNames::Name(HWND control, std::wstring_view name) {
    if (!services_) {
        if (asked_) return false;
        asked_ = true;
        const Com& com = TheCom();
        if (!com.initialize) return false;
        // S_FALSE: joined already, and joined once more; RPC_E_CHANGED_MODE:
        // in the multithreaded apartment, where COM works too.
        joinedCom_ = SUCCEEDED(com.initialize(nullptr, COINIT_APARTMENTTHREADED));
        if (FAILED(com.createInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                      reinterpret_cast<void**>(services_.ReleaseAndGetAddressOf())))) {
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
