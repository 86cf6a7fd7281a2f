/*
 * Hosts the system's WebBrowser control as one page engine. The page engine's class is probed once
 * and the answer is cached. Pop-up blocking is turned on before the first browser and held for the
 * engine's life. Every browser shares one new-window gate and gets the engine's log.
 */
#include "platform/win32/browser/ControlHeaders.h"
#include "platform/win32/browser/WebBrowserEngine.h"

#include "platform/win32/ComPtr.h"
#include "platform/win32/Win32Shell.h"
#include "platform/win32/browser/WebBrowserHost.h"

TWebBrowserEngine::TWebBrowserEngine(const CLSID& control, const CLSID* pageEngine,
                                     std::shared_ptr<TNewWindowGate> newWindows)
    : FControl(control), FPageEngine(pageEngine ? *pageEngine : CLSID_NULL), FCheckPageEngine(pageEngine != nullptr),
      FNewWindows(newWindows ? std::move(newWindows) : std::make_shared<TNewWindowGate>([](const std::wstring& url) {
          // Without a given gate, each requested address is opened through the shell.
          TWin32Shell().OpenUrl(url);
      }))
{}

TWebBrowserEngine::~TWebBrowserEngine() = default;

bool TWebBrowserEngine::PageEngineAvailable()
{
    if (!FCheckPageEngine)
        return true;
    if (!FPageEngineFound) {
        TComPtr<IClassFactory> factory;
        const HRESULT result =
            CoGetClassObject(FPageEngine, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.PutVoid());
        // The engine counts as available only when a non-null class factory is obtained. A failure
        // is cached as well, so a missing engine is not probed again.
        FPageEngineFound = SUCCEEDED(result) && factory;
    }
    return *FPageEngineFound;
}

std::unique_ptr<IBrowser> TWebBrowserEngine::NewBrowser(HWND parent, const TRect& bounds,
                                                        const TBrowserSettings& settings,
                                                        const std::shared_ptr<TBrowserInputRouter>& router)
{
    if (!PageEngineAvailable())
        return nullptr;
    // A page's script opens no window by itself; the host still decides what
    // a click opens (TBrowserEventSink).
    if (!FPopupBlocking)
        FPopupBlocking = TurnOnPopupBlocking();
    // If turning the blocking on failed, the handle stays empty and the next call tries again.
    auto browser = std::make_unique<TWebBrowserHost>(parent, bounds, settings, router, FNewWindows);
    browser->SetLog(*FLog);
    // When embedding fails, the host made above is destroyed on return and null is given.
    if (!browser->Embed(FControl))
        return nullptr;
    return browser;
}

std::unique_ptr<IBrowserEngine> NewWebBrowserEngine(const CLSID& control, const CLSID* pageEngine,
                                                    std::shared_ptr<TNewWindowGate> newWindows)
{
    return std::make_unique<TWebBrowserEngine>(control, pageEngine, std::move(newWindows));
}
