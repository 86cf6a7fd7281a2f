// One page engine the Windows backend can host. Everything an engine needs
// of its own (its control, the system settings it reads, how it draws pages)
// lives behind this; what every engine shares (the OLE apartment, the input
// routing of the message loop, the message shown when no page can be) is the
// browser factory's.
#pragma once

#include "platform/win32/browser/ControlHeaders.h"

#include <memory>

#include "browser/IBrowser.h"
#include "platform/IDiagnosticsLog.h"
#include "platform/win32/browser/BrowserInputRouter.h"

class IBrowserEngine {
public:
    virtual ~IBrowserEngine() = default;

    // A browser of this engine inside parent at bounds (96-DPI logical
    // pixels), added to router for the input over its page while it lives. Null
    // when the system lacks the engine or the browser cannot be made.
    virtual std::unique_ptr<IBrowser> NewBrowser(HWND parent, const TRect& bounds, const TBrowserSettings& settings,
                                                 const std::shared_ptr<TBrowserInputRouter>& router) = 0;
    // The log its browsers note failure pages in.
    virtual void SetLog(IDiagnosticsLog& log) { (void)log; }
};
