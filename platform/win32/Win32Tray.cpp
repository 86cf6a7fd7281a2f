/*
 * Adds and removes notification-area icons for owner windows and remembers each added one in
 * FAdded. A hidden listener window catches the TaskbarCreated broadcast to add every remembered
 * icon again, and catches DPI and display changes to refresh them. The icon is loaded on demand at
 * the DPI of the primary monitor and reloaded when that DPI changes. The constructor stores the
 * object in the listener's user data and the destructor clears it, so ListenerProc reaches the
 * object only while it lives.
 */
#include "platform/win32/Win32Tray.h"

#include <shellapi.h>

#include <algorithm>

#include "platform/IWindow.h"
#include "platform/win32/AppIcon.h"
#include "platform/win32/Monitors.h"
#include "platform/win32/WindowWords.h"

namespace {

constexpr wchar_t ListenerClass[] = L"TZvTrayListener";

#ifndef WM_DPICHANGED
constexpr UINT WM_DPICHANGED = 0x02E0;
#endif

// The notification area is on the primary monitor's taskbar.
int TrayDpi()
{
    // The primary monitor always has the origin as its top-left corner.
    return ZvDpiForMonitor(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

} // namespace

// RegisterWindowMessageW gives every process the same id for the same name, so the shell's
// broadcast matches this value.
TWin32Tray::TWin32Tray() : FTaskbarCreated(RegisterWindowMessageW(L"TaskbarCreated"))
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &TWin32Tray::ListenerProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = ListenerClass;
    // A failed registration is not checked. If the window then can't be created, FListener stays
    // empty and no re-adding or rescaling happens.
    RegisterClassExW(&windowClass);
    // A never-shown top-level window: message-only windows miss broadcasts.
    FListener.Reset(CreateWindowExW(WS_EX_TOOLWINDOW, ListenerClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                    GetModuleHandleW(nullptr), nullptr));
    if (FListener)
        SetWindowLongPtrW(FListener.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TWin32Tray::~TWin32Tray()
{
    if (FListener)
        SetWindowLongPtrW(FListener.Get(), GWLP_USERDATA, 0);
}

LRESULT CALLBACK TWin32Tray::ListenerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<TWin32Tray*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // The registered id is only known at run time, so it is compared before any fixed message.
    if (self && message == self->FTaskbarCreated) {
        self->AddAllAgain();
        return 0;
    }
    // Both messages still go on to DefWindowProc.
    if (self && (message == WM_DPICHANGED || message == WM_DISPLAYCHANGE))
        self->FollowScale();
    return DefWindowProcW(window, message, wParam, lParam);
}

HICON TWin32Tray::Icon()
{
    // Small at the scale of the taskbar's monitor; loaded once per scale.
    const int dpi = TrayDpi();
    // Reloaded only when there is no icon yet or the taskbar's DPI has changed.
    if (!FIcon || FIconDpi != dpi) {
        FIcon = LoadApplicationIcon(TIconSize::Small, dpi);
        FIconDpi = dpi;
    }
    return FIcon.Get();
}

int TWin32Tray::FollowScale()
{
    // Nothing to do while the loaded icon already matches the taskbar's DPI. Otherwise the first
    // Notify below reloads it through Icon, and the count of successful modifications is returned.
    if (FIcon && FIconDpi == TrayDpi())
        return 0;
    // Icons whose owner windows are gone are dropped before any shell call.
    std::erase_if(FAdded, [](const TAddedIcon& icon) { return !IsWindow(icon.Owner); });
    int changed = 0;
    for (const TAddedIcon& icon : FAdded)
        changed += Notify(NIM_MODIFY, icon.Owner, icon.Record) ? 1 : 0;
    return changed;
}

bool TWin32Tray::Notify(DWORD command, HWND owner, const TTrayIconRecord& record)
{
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = owner;
    data.uID = record.Id;
    // An added icon shows the application's icon and tip and reports to its
    // owner with WM_TRAYICON; a removal names only owner and id.
    data.uFlags = command == NIM_DELETE ? 0 : NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_TRAYICON;
    data.hIcon = command == NIM_DELETE ? nullptr : Icon();
    // Copies at most one character fewer than the buffer holds; the zeroed buffer supplies the
    // terminator, and longer tips are cut.
    record.Tip.copy(data.szTip, std::size(data.szTip) - 1);
    return Shell_NotifyIconW(command, &data) != FALSE;
}

bool TWin32Tray::Add(IWindow& owner, const TTrayIconRecord& record)
{
    HWND window = reinterpret_cast<HWND>(owner.Handle());
    const bool added = Notify(NIM_ADD, window, record);
    // A record with the same owner and id is replaced, so adding twice leaves one entry. The
    // record is kept even when the add failed, so a later TaskbarCreated retries it.
    std::erase_if(FAdded, [&](const TAddedIcon& icon) { return icon.Owner == window && icon.Record.Id == record.Id; });
    FAdded.push_back({window, record});
    return added;
}

bool TWin32Tray::Remove(IWindow& owner, std::uint32_t id)
{
    HWND window = reinterpret_cast<HWND>(owner.Handle());
    // The record is forgotten whether or not the shell's removal succeeds.
    std::erase_if(FAdded, [&](const TAddedIcon& icon) { return icon.Owner == window && icon.Record.Id == id; });
    TTrayIconRecord record;
    record.Id = id;
    return Notify(NIM_DELETE, window, record);
}

// Returns how many icons the shell accepted.
int TWin32Tray::AddAllAgain()
{
    // Icons of windows that are gone are forgotten.
    std::erase_if(FAdded, [](const TAddedIcon& icon) { return !IsWindow(icon.Owner); });
    int added = 0;
    for (const TAddedIcon& icon : FAdded)
        added += Notify(NIM_ADD, icon.Owner, icon.Record) ? 1 : 0;
    return added;
}
