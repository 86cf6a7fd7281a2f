#include "platform/win32/browser/ControlHeaders.h"
#include "platform/win32/browser/BrowserFactory.h"

#include "platform/win32/ComPtr.h"
#include "platform/win32/browser/BrowserEmulation.h"
#include "platform/win32/browser/UnavailableBrowser.h"
#include "platform/win32/browser/WebBrowserHost.h"

TWinBrowserFactory::~TWinBrowserFactory()
{
    // The browsers are gone (they go before the factory): the document-mode
    // setting has done its work.
    if (FEmulationWritten)
        ForgetBrowserEmulationOfTemporaryName();
}

std::unique_ptr<IBrowser> TWinBrowserFactory::NewBrowser(IWindow& parent, const TRect& bounds,
                                                         const TBrowserSettings& settings)
{
    return NewBrowserIn(reinterpret_cast<HWND>(parent.Handle()), bounds, settings);
}

bool TWinBrowserFactory::PageEngineAvailable()
{
    if (!FCheckPageEngine)
        return true;
    if (!FPageEngineFound) {
        TComPtr<IClassFactory> factory;
        const HRESULT result =
            CoGetClassObject(FPageEngine, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.PutVoid());
        FPageEngineFound = SUCCEEDED(result) && factory;
    }
    return *FPageEngineFound;
}

std::unique_ptr<IBrowser> TWinBrowserFactory::NewBrowserIn(HWND parent, const TRect& bounds,
                                                           const TBrowserSettings& settings)
{
    if (!PageEngineAvailable())
        return NewUnavailableBrowser(parent, bounds);
    // The control reads the document mode when it starts its engine.
    if (!FEmulationWritten)
        FEmulationWritten = WriteBrowserEmulation();
    auto browser = std::make_unique<TWebBrowserHost>(parent, bounds, settings, FRouter);
    if (browser->Embed(FEngine))
        return browser;
    browser.reset();
    return NewUnavailableBrowser(parent, bounds);
}
