// What the browser's host window shows in the page's place when the main
// frame could not be loaded: the failure page's words on the pages' colours,
// with a real "重试" button (mouse, Enter or Space) that asks for the page again.
#pragma once

#include <windows.h>

#include <functional>

#include "platform/win32/GdiPlusImage.h"
#include "platform/win32/Handles.h"

class TBrowserFailureFace {
public:
    // Belongs to host (a browser host window, which passes its messages on);
    // retry is called when the player presses "重试".
    TBrowserFailureFace(HWND host, std::function<void()> retry);
    ~TBrowserFailureFace();
    TBrowserFailureFace(const TBrowserFailureFace&) = delete;
    TBrowserFailureFace& operator=(const TBrowserFailureFace&) = delete;

    // The face of the host window, or nullptr when it has none.
    static TBrowserFailureFace* Of(HWND host);

    // Shows the face over the host window; with takeFocus the button gets
    // the keyboard focus.
    void Show(bool takeFocus);
    // Takes it away; true when its button had the focus.
    bool Hide();
    bool Shown() const { return FShown; }
    HWND RetryButton() const { return FButton.Get(); }

    // The host window's messages while the face is there: true when handled.
    bool HostMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    HWND FHost;
    std::function<void()> FRetry;
    TGdiPlusSession FGdiPlus;
    bool FShown = false;
    bool FHot = false; // the pointer is over the button
    TBitmapHandle FBackdropBitmap;
    TMemoryDc FBackdrop; // the face without its button, at the host's size
    HGDIOBJ FBackdropOld = nullptr;
    SIZE FBackdropSize{};
    int FBackdropDpi = 0;
    WNDPROC FButtonProc = nullptr;
    TWindowHandle FButton; // destroyed first: its messages still reach this object

    void PlaceButton();
    bool EnsureBackdrop();
    void DropBackdrop();
    void Paint();
    void DrawButton(const DRAWITEMSTRUCT& item);
    LRESULT ButtonMessage(HWND button, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam);
};
