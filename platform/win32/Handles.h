// Owners of the plain Win32 handles the window backend creates: each closes
// its handle when it goes out of scope.
#pragma once

#include <windows.h>

#include <utility>

// A handle with a close function; Close is a stateless functor type.
template <class THandle, class TClose>
class TOwnedHandle {
public:
    TOwnedHandle() noexcept = default;
    explicit TOwnedHandle(THandle h) noexcept : FHandle(h) {}
    TOwnedHandle(const TOwnedHandle&) = delete;
    TOwnedHandle& operator=(const TOwnedHandle&) = delete;
    TOwnedHandle(TOwnedHandle&& other) noexcept : FHandle(std::exchange(other.FHandle, THandle{})) {}
    TOwnedHandle& operator=(TOwnedHandle&& other) noexcept
    {
        if (this != &other)
            Reset(std::exchange(other.FHandle, THandle{}));
        return *this;
    }
    ~TOwnedHandle() { Reset(); }

    THandle Get() const noexcept { return FHandle; }
    explicit operator bool() const noexcept { return FHandle != THandle{}; }
    void Reset(THandle h = THandle{}) noexcept
    {
        if (FHandle != THandle{})
            TClose{}(FHandle);
        FHandle = h;
    }

private:
    THandle FHandle{};
};

struct TCloseGdiObject { void operator()(HGDIOBJ h) const noexcept { DeleteObject(h); } };
struct TCloseMemoryDc { void operator()(HDC h) const noexcept { DeleteDC(h); } };
struct TCloseMenu { void operator()(HMENU h) const noexcept { DestroyMenu(h); } };
struct TCloseKernel { void operator()(HANDLE h) const noexcept { CloseHandle(h); } };
struct TCloseWindow { void operator()(HWND h) const noexcept { DestroyWindow(h); } };

using TBitmapHandle = TOwnedHandle<HBITMAP, TCloseGdiObject>;
using TFontHandle = TOwnedHandle<HFONT, TCloseGdiObject>;
using TMemoryDc = TOwnedHandle<HDC, TCloseMemoryDc>;
using TMenuHandle = TOwnedHandle<HMENU, TCloseMenu>;
using TKernelHandle = TOwnedHandle<HANDLE, TCloseKernel>;
using TWindowHandle = TOwnedHandle<HWND, TCloseWindow>;

// The device context of a window (GetDC / ReleaseDC).
class TWindowDc {
public:
    explicit TWindowDc(HWND window) noexcept : FWindow(window), FDc(GetDC(window)) {}
    TWindowDc(const TWindowDc&) = delete;
    TWindowDc& operator=(const TWindowDc&) = delete;
    ~TWindowDc()
    {
        if (FDc)
            ReleaseDC(FWindow, FDc);
    }
    HDC Get() const noexcept { return FDc; }

private:
    HWND FWindow;
    HDC FDc;
};

// Selects a GDI object into a device context and puts the previous one back.
class TSelectObject {
public:
    TSelectObject(HDC dc, HGDIOBJ object) noexcept : FDc(dc), FOld(SelectObject(dc, object)) {}
    TSelectObject(const TSelectObject&) = delete;
    TSelectObject& operator=(const TSelectObject&) = delete;
    ~TSelectObject() { SelectObject(FDc, FOld); }

private:
    HDC FDc;
    HGDIOBJ FOld;
};
