// The navigation decision's contract kept by the WebBrowser host: the
// control cannot hold a navigation, so the answer is the one given before
// the handler returns.
#include "platform/win32/browser/ControlHeaders.h"

#include <gtest/gtest.h>

#include "contract/NavigationContract.h"
#include "platform/win32/browser/BrowserFactory.h"
#include "platform/win32/browser/WebBrowserEngine.h"
#include "win32/BrowserTestWindow.h"

namespace {

class TWebBrowserNavigationDriver {
public:
    static constexpr bool Waits = false;

    bool Available() const { return true; }
    std::unique_ptr<IBrowser> NewBrowser()
    {
        return FFactory.NewBrowserIn(FParent.Get(), TRect::FromSize(0, 0, 400, 300), BrowserSettings::Announcement);
    }
    // Nothing listens on the discard port: a navigation that goes ahead fails at once.
    std::wstring Target() const { return L"http://127.0.0.1:9/zv-contract.html"; }
    void PumpFor(std::chrono::milliseconds time)
    {
        TBrowserTestWindow::Pump([] { return false; }, static_cast<DWORD>(time.count()));
    }

private:
    TBrowserTestWindow FParent;
    TWinBrowserFactory FFactory{NewWebBrowserEngine(CLSID_WebBrowser, nullptr)};
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(WebBrowser, NavigationContract, TWebBrowserNavigationDriver);
