// The browser given when the system's browser control cannot be created: its
// window says so in place of the page, and every operation does nothing.
#pragma once

#include "platform/win32/browser/ControlHeaders.h"

#include "browser/IBrowser.h"

#include <memory>

// The text shown in place of the page.
inline constexpr wchar_t UnavailableBrowserText[] =
    L"无法加载网页组件\r\n\r\n"
    L"系统的网页浏览组件未能启动，页面无法显示。\r\n"
    L"请确认本机的 Internet Explorer 组件可以正常使用，然后重新启动本程序。";

std::unique_ptr<IBrowser> NewUnavailableBrowser(HWND parent, const TRect& bounds);
