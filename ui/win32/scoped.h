// Small guards that give back what Windows hands out when they go out of
// scope: a kernel handle, a find handle, a GDI object, an icon, a memory DC,
// a window's DC, a selected object, local memory. Each owns one thing, can
// be moved but not copied, and frees nothing that is empty.
#pragma once

#include <windows.h>

#include <utility>

namespace velmoric::win32 {

// Owns one handle of Traits::Handle, freed with Traits::Free unless it is
// Traits::Empty().
template <typename Traits>
class Scoped {
public:
    using Handle = typename Traits::Handle;

    Scoped() = default;
    explicit Scoped(Handle handle) : handle_(handle) {}
    ~Scoped() { Free(); }
    Scoped(Scoped&& other) noexcept : handle_(other.Release()) {}
    Scoped& operator=(Scoped&& other) noexcept {
        Reset(other.Release());
        return *this;
    }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != Traits::Empty(); }
    // Frees the handle held and takes handle in its place.
    void Reset(Handle handle = Traits::Empty()) {
        if (handle == handle_) return;
        Free();
        handle_ = handle;
    }
    // Hands the handle over; the caller frees it.
    Handle Release() { return std::exchange(handle_, Traits::Empty()); }

private:
    void Free() {
        if (handle_ != Traits::Empty()) Traits::Free(handle_);
    }

    Handle handle_ = Traits::Empty();
};

struct KernelHandleTraits {
    using Handle = HANDLE;
    static Handle Empty() { return nullptr; }
    static void Free(Handle handle) { CloseHandle(handle); }
};

// A font, brush, pen or bitmap (deleting a stock object does nothing).
template <typename Object>
struct GdiObjectTraits {
    using Handle = Object;
    static Handle Empty() { return nullptr; }
    static void Free(Handle object) { DeleteObject(object); }
};

struct IconTraits {
    using Handle = HICON;
    static Handle Empty() { return nullptr; }
    static void Free(Handle icon) { DestroyIcon(icon); }
};

// A DC of CreateCompatibleDC.
struct MemoryDcTraits {
    using Handle = HDC;
    static Handle Empty() { return nullptr; }
    static void Free(Handle dc) { DeleteDC(dc); }
};

// Memory that a function hands out to be given back with LocalFree
// (CommandLineToArgvW's arguments).
template <typename Pointer>
struct LocalMemoryTraits {
    using Handle = Pointer;
    static Handle Empty() { return nullptr; }
    static void Free(Handle memory) { LocalFree(reinterpret_cast<HLOCAL>(memory)); }
};

using ScopedHandle = Scoped<KernelHandleTraits>;
template <typename Object>
using ScopedGdiObject = Scoped<GdiObjectTraits<Object>>;
using ScopedIcon = Scoped<IconTraits>;
using ScopedMemoryDc = Scoped<MemoryDcTraits>;
template <typename Pointer>
using ScopedLocalMemory = Scoped<LocalMemoryTraits<Pointer>>;

// The DC of a window's client area (GetDC), or of the screen for no window,
// given back with ReleaseDC. WholeWindow takes the window's frame too
// (GetWindowDC).
class ScopedDc {
public:
    enum Area { ClientArea, WholeWindow };
    explicit ScopedDc(HWND window, Area area = ClientArea)
        : window_(window), dc_(area == WholeWindow ? GetWindowDC(window) : GetDC(window)) {}
    ~ScopedDc() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    ScopedDc(const ScopedDc&) = delete;
    ScopedDc& operator=(const ScopedDc&) = delete;

    HDC Get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// Selects object into dc and the one it replaced back again.
class ScopedSelect {
public:
    ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~ScopedSelect() {
        if (old_ && old_ != HGDI_ERROR) SelectObject(dc_, old_);
    }
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace velmoric::win32
