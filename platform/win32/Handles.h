// The one way the Windows backend owns a handle: TOwnedHandle<Traits> holds
// one value and closes it when it goes out of scope. The traits say what the
// handle is, which values mean "no handle" and how a held one is closed:
//
//     struct TTraits {
//         using THandle = ...;
//         static THandle None() noexcept;         // what an empty owner holds
//         static bool Holds(THandle) noexcept;    // false for every "no handle" value
//         static void Close(THandle) noexcept;
//     };
//
// Most handles need no traits of their own: TNullIsNone and TInvalidIsNone
// below make a kind of handle a one-line alias.
#pragma once

#include <windows.h>

#include <utility>

template <class TTraits>
class TOwnedHandle {
public:
    using THandle = typename TTraits::THandle;

    TOwnedHandle() noexcept = default;
    explicit TOwnedHandle(THandle h) noexcept : FHandle(h) {}
    TOwnedHandle(const TOwnedHandle&) = delete;
    TOwnedHandle& operator=(const TOwnedHandle&) = delete;
    TOwnedHandle(TOwnedHandle&& other) noexcept : FHandle(other.Release()) {}
    TOwnedHandle& operator=(TOwnedHandle&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    ~TOwnedHandle() { Reset(); }

    THandle Get() const noexcept { return FHandle; }
    explicit operator bool() const noexcept { return TTraits::Holds(FHandle); }

    // Closes the held handle (if any) and holds h instead.
    void Reset(THandle h = TTraits::None()) noexcept
    {
        const THandle old = std::exchange(FHandle, h);
        if (TTraits::Holds(old))
            TTraits::Close(old);
    }
    // Gives up ownership: the caller now closes the handle.
    THandle Release() noexcept { return std::exchange(FHandle, TTraits::None()); }
    // Closes the held handle and returns the address for an out parameter.
    THandle* Put() noexcept
    {
        Reset();
        return &FHandle;
    }

private:
    THandle FHandle = TTraits::None();
};

// A handle whose "no handle" value is null, closed by CloseFunction.
template <class THandleType, auto CloseFunction>
struct TNullIsNone {
    using THandle = THandleType;
    static THandle None() noexcept { return THandle{}; }
    static bool Holds(THandle h) noexcept { return h != THandle{}; }
    static void Close(THandle h) noexcept { CloseFunction(h); }
};

// A kernel handle from the file and search calls, which report failure as
// INVALID_HANDLE_VALUE; null counts as no handle as well.
template <auto CloseFunction>
struct TInvalidIsNone {
    using THandle = HANDLE;
    static THandle None() noexcept { return INVALID_HANDLE_VALUE; }
    static bool Holds(THandle h) noexcept { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(THandle h) noexcept { CloseFunction(h); }
};

using TBitmapHandle = TOwnedHandle<TNullIsNone<HBITMAP, &DeleteObject>>;
using TBrushHandle = TOwnedHandle<TNullIsNone<HBRUSH, &DeleteObject>>;
using TFontHandle = TOwnedHandle<TNullIsNone<HFONT, &DeleteObject>>;
using TPenHandle = TOwnedHandle<TNullIsNone<HPEN, &DeleteObject>>;
using TMemoryDc = TOwnedHandle<TNullIsNone<HDC, &DeleteDC>>;
// Icons loaded without LR_SHARED (a shared icon belongs to the system).
using TIconHandle = TOwnedHandle<TNullIsNone<HICON, &DestroyIcon>>;
using TMenuHandle = TOwnedHandle<TNullIsNone<HMENU, &DestroyMenu>>;
using TWindowHandle = TOwnedHandle<TNullIsNone<HWND, &DestroyWindow>>;
// Processes, threads, events, mutexes, snapshots: null when they fail.
using TKernelHandle = TOwnedHandle<TNullIsNone<HANDLE, &CloseHandle>>;
// CreateFileW's handle.
using TFileHandle = TOwnedHandle<TInvalidIsNone<&CloseHandle>>;
// FindFirstFileW's search.
using TFindHandle = TOwnedHandle<TInvalidIsNone<&FindClose>>;
using TRegKey = TOwnedHandle<TNullIsNone<HKEY, &RegCloseKey>>;
// Memory the system allocated for the caller with LocalAlloc (security descriptors, SIDs).
using TLocalMemory = TOwnedHandle<TNullIsNone<HLOCAL, &LocalFree>>;

// An existing registry key; empty when it is missing or access is refused.
inline TRegKey OpenRegKey(HKEY root, const wchar_t* path, REGSAM access) noexcept
{
    TRegKey key;
    if (::RegOpenKeyExW(root, path, 0, access, key.Put()) != ERROR_SUCCESS)
        key.Release(); // the call leaves the out value undefined on failure
    return key;
}

// A registry key, created when missing; empty when that fails.
inline TRegKey CreateRegKey(HKEY root, const wchar_t* path, REGSAM access) noexcept
{
    TRegKey key;
    if (::RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, key.Put(), nullptr) !=
        ERROR_SUCCESS)
        key.Release();
    return key;
}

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
