// The window port's words in Win32's numbers: traits as style bits, system
// commands as SC_* words, the program's own requests and the tray icon's
// callback as messages, resize edges as hit-test answers.
#pragma once

#include <windows.h>

#include <optional>

#include "platform/IWindowEvents.h"

// The program's own system command: hide the window into the tray.
inline constexpr WPARAM SC_TOTRAY = 0;
// The tray icon's callback message; lParam is the mouse message.
inline constexpr UINT WM_TRAYICON = WM_USER + 206;
// TWindowRequest::ReloadGame.
inline constexpr UINT WM_RELOADGAME = WM_USER + 1;

// The style bits the traits stand for; every other bit is the backend's own.
inline constexpr DWORD TraitStyleBits = WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr DWORD TraitExStyleBits = WS_EX_APPWINDOW | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_LAYERED;

inline DWORD StyleBitsOf(const TWindowTraits& traits)
{
    return (traits.SystemMenu ? WS_SYSMENU : 0) | (traits.Minimizable ? WS_MINIMIZEBOX : 0) |
           (traits.Maximizable ? WS_MAXIMIZEBOX : 0);
}

inline DWORD ExStyleBitsOf(const TWindowTraits& traits)
{
    return (traits.TaskbarButton ? WS_EX_APPWINDOW : 0) | (traits.ToolWindow ? WS_EX_TOOLWINDOW : 0) |
           (traits.KeepAbove ? WS_EX_TOPMOST : 0) | (traits.Layered ? WS_EX_LAYERED : 0);
}

inline TWindowTraits TraitsOf(DWORD style, DWORD exStyle)
{
    TWindowTraits traits;
    traits.TaskbarButton = (exStyle & WS_EX_APPWINDOW) != 0;
    traits.ToolWindow = (exStyle & WS_EX_TOOLWINDOW) != 0;
    traits.KeepAbove = (exStyle & WS_EX_TOPMOST) != 0;
    traits.Layered = (exStyle & WS_EX_LAYERED) != 0;
    traits.SystemMenu = (style & WS_SYSMENU) != 0;
    traits.Minimizable = (style & WS_MINIMIZEBOX) != 0;
    traits.Maximizable = (style & WS_MAXIMIZEBOX) != 0;
    return traits;
}

// WM_SYSCOMMAND's wParam as the port's command. The low four bits are the
// system's own; in SC_MOVE they tell the mouse-driven loop (0xF011, 0xF012)
// from the keyboard's.
inline TSysCommand SysCommandOf(WPARAM word)
{
    if (word == SC_TOTRAY)
        return TSysCommand::ToTray;
    switch (word & 0xFFF0) {
    case SC_MINIMIZE:
        return TSysCommand::Minimize;
    case SC_MAXIMIZE:
        return TSysCommand::Maximize;
    case SC_RESTORE:
        return TSysCommand::Restore;
    case SC_CLOSE:
        return TSysCommand::Close;
    case SC_MOVE:
        return (word & 0xF) == 0 ? TSysCommand::Move : TSysCommand::MoveByMouse;
    default:
        return TSysCommand::Other;
    }
}

// The wParam a command is sent with; none for a command the port does not name.
inline std::optional<WPARAM> SysCommandWord(TSysCommand command)
{
    switch (command) {
    case TSysCommand::Minimize:
        return SC_MINIMIZE;
    case TSysCommand::Maximize:
        return SC_MAXIMIZE;
    case TSysCommand::Restore:
        return SC_RESTORE;
    case TSysCommand::Close:
        return SC_CLOSE;
    case TSysCommand::Move:
        return SC_MOVE;
    case TSysCommand::MoveByMouse:
        return SC_MOVE + 1; // HTCLIENT: the mouse-driven loop
    case TSysCommand::ToTray:
        return SC_TOTRAY;
    case TSysCommand::Other:
        return std::nullopt;
    }
    return std::nullopt;
}

inline UINT RequestMessage(TWindowRequest request)
{
    switch (request) {
    case TWindowRequest::ReloadGame:
        return WM_RELOADGAME;
    }
    return WM_RELOADGAME;
}

inline std::optional<TWindowRequest> RequestOf(UINT message)
{
    if (message == WM_RELOADGAME)
        return TWindowRequest::ReloadGame;
    return std::nullopt;
}

// WM_NCHITTEST's answer: the edge's, or the system's own for none.
inline LRESULT HitTestAnswer(TResizeEdge edge, LRESULT systemAnswer)
{
    switch (edge) {
    case TResizeEdge::Right:
        return HTRIGHT;
    case TResizeEdge::Bottom:
        return HTBOTTOM;
    case TResizeEdge::BottomRight:
        return HTBOTTOMRIGHT;
    case TResizeEdge::None:
        return systemAnswer;
    }
    return systemAnswer;
}

// The button of a tray icon's mouse message, for presses only.
inline std::optional<TMouseButton> TrayPressOf(LPARAM mouseMessage)
{
    switch (static_cast<UINT>(mouseMessage)) {
    case WM_LBUTTONDOWN:
        return TMouseButton::Left;
    case WM_RBUTTONDOWN:
        return TMouseButton::Right;
    case WM_MBUTTONDOWN:
        return TMouseButton::Middle;
    default:
        return std::nullopt;
    }
}
