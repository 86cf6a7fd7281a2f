// Starts the Windows platform as the launcher does and tells, by its exit
// code, what the process had at each step, for the document-mode tests:
//   1  the document-mode value under this file's name was there once the platform stood
//   2  the page engine (mshtml.dll) was already loaded then
//   4  the page engine was loaded once a browser had been made
//   8  the value was still there after the platform had gone
//  64  the probe itself failed
#include "platform/win32/browser/ControlHeaders.h"

#include <memory>
#include <string>

#include "browser/IBrowser.h"
#include "platform/Ports.h"
#include "platform/win32/ModulePath.h"
#include "platform/win32/browser/BrowserEmulation.h"
#include "platform/win32/browser/BrowserFactory.h"

namespace {

bool ValueThere()
{
    const std::wstring path = RunningModulePath();
    const std::wstring name = path.substr(path.find_last_of(L'\\') + 1);
    DWORD mode = 0;
    DWORD size = sizeof mode;
    return RegGetValueW(HKEY_CURRENT_USER, BrowserEmulationKey, name.c_str(), RRF_RT_REG_DWORD, nullptr, &mode,
                        &size) == ERROR_SUCCESS &&
           mode == BrowserEmulationMode;
}

bool PageEngineLoaded()
{
    return GetModuleHandleW(L"mshtml.dll") != nullptr;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int found = 0;
    {
        auto platform = CreatePlatform(0, nullptr);
        found |= ValueThere() ? 1 : 0;
        found |= PageEngineLoaded() ? 2 : 0;
        auto* browsers = dynamic_cast<TWinBrowserFactory*>(platform->Ports().Browsers);
        HWND parent = CreateWindowExW(0, L"STATIC", L"probe", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        if (!browsers || !parent)
            return 64;
        {
            auto browser = browsers->NewBrowserIn(parent, TRect::FromSize(0, 0, 300, 200), BrowserSettings::Login);
            found |= PageEngineLoaded() ? 4 : 0;
        }
        DestroyWindow(parent);
    }
    found |= ValueThere() ? 8 : 0;
    return found;
}
