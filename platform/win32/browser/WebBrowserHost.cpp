/*
 * Hosts the system WebBrowser control inside a host window and offers it through the IBrowser
 * interface. Embed creates the control, gives it a TBrowserSite, activates it in place, then
 * connects the event sink and, when asked, the load-state watch and the input router. The
 * destructor undoes these steps in reverse. With ShowLoadState, the sink reports main-frame
 * failures and completed documents, and the host switches between the control's window, a loading
 * sign and a failure face painted by the host window. Most calls go through FWeb without checking
 * it, so they need a successful Embed first.
 */
#include "platform/win32/browser/ControlHeaders.h"
#include "platform/win32/browser/WebBrowserHost.h"

#include "platform/win32/Dpi.h"
#include "browser/PageLog.h"
#include "browser/StatusPages.h"
#include "common/TextUtf8.h"
#include "platform/win32/ComValues.h"
#include "browser/WebAddress.h"
#include "platform/win32/browser/BrowserHostWindow.h"
#include "platform/win32/browser/HtmlDocument.h"
#include "platform/win32/browser/ScriptCall.h"

// Only the host window is made here; no COM object exists until Embed, which first checks that the
// window was made.
TWebBrowserHost::TWebBrowserHost(HWND parent, const TRect& bounds, const TBrowserSettings& settings,
                                 std::shared_ptr<TBrowserInputRouter> router,
                                 std::shared_ptr<TNewWindowGate> newWindows)
    : FHost(NewBrowserHostWindow(parent, bounds)), FSettings(settings), FRouter(std::move(router)),
      FNewWindows(std::move(newWindows))
{}

// Teardown runs in reverse of Embed. The router stops passing input first. The sink is detached
// and unadvised so no event reaches a half-destroyed host. Only then is the control stopped,
// deactivated, closed and unsited. FHost is released after this body as a member, once the control
// has let go of it.
TWebBrowserHost::~TWebBrowserHost()
{
    if (FRouted)
        FRouter->Remove(*this);
    if (FSink)
        FSink->Detach();
    if (FConnection)
        FConnection->Unadvise(FCookie);
    FConnection.Reset();
    if (FWeb)
        FWeb->Stop();
    FWeb.Reset();
    if (FObject) {
        // In-place deactivation is asked for only when DoVerb succeeded in Embed, which is what
        // FActive records.
        if (FActive)
            if (TComPtr<IOleInPlaceObject> inPlace = FObject.As<IOleInPlaceObject>())
                inPlace->InPlaceDeactivate();
        FObject->Close(OLECLOSE_NOSAVE);
        // Clearing the client site drops the control's hold on the site before the site itself is
        // detached below.
        FObject->SetClientSite(nullptr);
    }
    FObject.Reset();
    if (FSite)
        FSite->Detach();
}

// The order matters: an object must exist before it is sited, and it must be sited and activated
// before IWebBrowser2 calls and events mean anything. Every failure returns at once, leaving
// partial state for the destructor, which checks each member.
bool TWebBrowserHost::Embed(REFCLSID engine)
{
    if (!FHost)
        return false;
    if (FAILED(CoCreateInstance(engine, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, FObject.PutVoid())) || !FObject)
        return false;
    FSite = MakeComObject<TBrowserSite>(FHost.Get(), FSettings);
    if (FAILED(FObject->SetClientSite(FSite.Get())))
        return false;
    RECT client{};
    GetClientRect(FHost.Get(), &client);
    // The control is activated into the host window's current client rectangle.
    if (FAILED(FObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, FSite.Get(), 0, FHost.Get(), &client)))
        return false;
    // Set right after activation succeeds, so the destructor deactivates the control even when a
    // later step returns false.
    FActive = true;
    FWeb = FObject.As<IWebBrowser2>();
    if (!FWeb)
        return false;
    // put_Silent with VARIANT_TRUE keeps the control from raising its own dialog boxes.
    if (FSettings.Silent)
        FWeb->put_Silent(VARIANT_TRUE);
    Connect();
    if (TComPtr<IOleInPlaceObject> inPlace = FObject.As<IOleInPlaceObject>())
        inPlace->SetObjectRects(&client, &client);
    if (FSettings.ShowLoadState)
        WatchLoadState();
    // The router learns of this browser only after every step succeeded. FRouted makes the
    // destructor remove only what was added.
    if (FRouter) {
        FRouter->Add(*this);
        FRouted = true;
    }
    return true;
}

void TWebBrowserHost::Connect()
{
    // The sink reads the page's text inputs through this callback at event time, not when it is
    // made.
    FSink = MakeComObject<TBrowserEventSink>(FEvents, FNewWindows, [this] { return PageInputs(); });
    TComPtr<IConnectionPointContainer> container = FObject.As<IConnectionPointContainer>();
    // Without a connection point the sink still exists but receives nothing. FConnection stays
    // null, so the destructor skips Unadvise.
    if (!container || FAILED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, FConnection.Put())) ||
        !FConnection)
        return;
    // On failure the connection is dropped, so the destructor never calls Unadvise with a cookie
    // that was never issued.
    if (FAILED(FConnection->Advise(static_cast<IDispatch*>(FSink.Get()), &FCookie)))
        FConnection.Reset();
}

void TWebBrowserHost::WatchLoadState()
{
    // Needs the sink that Connect made; without it no failure or completion could ever be
    // reported.
    if (!FSink)
        return;
    FFace = std::make_unique<TBrowserFailureFace>(FHost.Get(), [this] { RetryFailedPage(); });
    // The control's object is passed so the sink can tell the main frame's events from those of
    // sub-frames.
    FSink->WatchTopLevel(FObject.Get(), {[this](const std::wstring& url) { return MainFrameFailed(url); },
                                         [this](const std::wstring&) { MainDocumentComplete(); }});
    // Until the first page is there, the host window shows the loading sign
    // in the control's place.
    ShowBrowserHostSign(FHost.Get(), LoadingText);
    if (HWND control = ControlWindow())
        ShowWindow(control, SW_HIDE);
}

// False when the control has no window yet, even if the sign is painted.
bool TWebBrowserHost::ShowsLoadingSign() const
{
    HWND control = ControlWindow();
    return control && !IsWindowVisible(control) && BrowserHostSignShown(FHost.Get());
}

bool TWebBrowserHost::ShowsFailureFace() const
{
    HWND control = ControlWindow();
    return control && !IsWindowVisible(control) && FFace && FFace->Shown();
}

// Focus on the root window itself counts only while that window is active, as when no child holds
// the keys.
bool TWebBrowserHost::FocusIsHere() const
{
    HWND focus = GetFocus();
    HWND around = GetAncestor(FHost.Get(), GA_ROOT);
    return focus &&
           (focus == FHost.Get() || IsChild(FHost.Get(), focus) || (focus == around && GetActiveWindow() == around));
}

// SW_SHOWNA shows the control without activating it, and the empty text clears the loading sign.
void TWebBrowserHost::MainDocumentComplete()
{
    HWND control = ControlWindow();
    if (control)
        ShowWindow(control, SW_SHOWNA);
    ShowBrowserHostSign(FHost.Get(), L"");
    // Hide's result decides whether focus moves back into the control. RetryFailedPage uses the
    // same result to move focus to the host.
    const bool faceHadFocus = FFace && FFace->Shown() && FFace->Hide();
    // The page takes the keys again where our face or sign held them.
    if (control && (faceHadFocus || GetFocus() == FHost.Get()))
        SetFocus(control);
}

// Returns true when the face takes the page's place, false to leave the failure to the control.
bool TWebBrowserHost::MainFrameFailed(const std::wstring& url)
{
    // Only a page of the web gets our face; anything else (a blank document
    // the engine cannot make) keeps the control's own behaviour.
    if (!FFace || !IsWebAddress(url))
        return false;
    // Painted by the host window over the control's place: nothing is asked
    // of the control while it is raising its event.
    const bool focused = FocusIsHere();
    // Kept for RetryFailedPage, which loads this address again.
    FFailedUrl = url;
    ShowBrowserHostSign(FHost.Get(), L"");
    if (HWND control = ControlWindow())
        ShowWindow(control, SW_HIDE);
    NotePageFailure(*FLog, ToUtf8(url), "", TPageFailure::LoadFailed);
    FFace->Show(focused);
    return true;
}

// Does nothing unless the face is showing. The address is copied out before the face goes away,
// then the loading sign replaces the face until MainDocumentComplete or another failure.
void TWebBrowserHost::RetryFailedPage()
{
    if (!FFace || !FFace->Shown())
        return;
    const std::wstring url = FFailedUrl;
    if (FFace->Hide())
        SetFocus(FHost.Get());
    ShowBrowserHostSign(FHost.Get(), LoadingText);
    Navigate(url);
}

// The cast picks the IOleClientSite base, so the returned IUnknown is that interface's pointer.
TComPtr<IUnknown> TWebBrowserHost::Site() const
{
    return TComPtr<IUnknown>(static_cast<IOleClientSite*>(FSite.Get()));
}

TComPtr<IUnknown> TWebBrowserHost::EventSink() const
{
    return TComPtr<IUnknown>(static_cast<IDispatch*>(FSink.Get()));
}

// Flags, target frame, post data and headers are all passed as empty VARIANTs, so the address is
// loaded in this control with no extras.
void TWebBrowserHost::Navigate(const std::wstring& url)
{
    const TBstr address = MakeBstr(url);
    VARIANT empty;
    VariantInit(&empty);
    FWeb->Navigate(address.Get(), &empty, &empty, &empty, &empty);
}

void TWebBrowserHost::Refresh()
{
    // After a failed load there is no page to load again, only its address.
    if (FFace && FFace->Shown())
        RetryFailedPage();
    else
        FWeb->Refresh();
}

void TWebBrowserHost::Stop()
{
    FWeb->Stop();
}

// The clearing object is made on the first call and reused by later calls; done is handed to it.
void TWebBrowserHost::ClearCache(std::function<void()> done)
{
    if (!FCacheClearing)
        FCacheClearing = std::make_unique<TUrlCacheClearing>();
    FCacheClearing->Start(std::move(done));
}

// A failed query counts as not busy.
bool TWebBrowserHost::Busy() const
{
    VARIANT_BOOL busy = VARIANT_FALSE;
    return SUCCEEDED(FWeb->get_Busy(&busy)) && busy != VARIANT_FALSE;
}

// Empty when the control cannot report a name.
std::wstring TWebBrowserHost::LocationName() const
{
    TBstr name;
    return SUCCEEDED(FWeb->get_LocationName(name.Put())) ? BstrText(name.Get()) : std::wstring();
}

std::wstring TWebBrowserHost::LocationURL() const
{
    TBstr url;
    return SUCCEEDED(FWeb->get_LocationURL(url.Put())) ? BstrText(url.Get()) : std::wstring();
}

// Empty when there is no document yet or it does not offer IHTMLDocument2.
TPageInputs TWebBrowserHost::PageInputs() const
{
    TComPtr<IDispatch> document;
    if (FAILED(FWeb->get_Document(document.Put())) || !document)
        return {};
    TComPtr<IHTMLDocument2> html = document.As<IHTMLDocument2>();
    if (!html)
        return {};
    return ReadTextInputs(TWinHtmlDocument(std::move(html)));
}

// The host window is moved first; the client rectangle it returns becomes both the position and
// the clip rectangle of the control.
void TWebBrowserHost::SetBounds(const TRect& bounds)
{
    RECT client = PlaceBrowserHostWindow(FHost.Get(), bounds);
    if (TComPtr<IOleInPlaceObject> inPlace = FObject.As<IOleInPlaceObject>())
        inPlace->SetObjectRects(&client, &client);
}

TNativeHandle TWebBrowserHost::Handle() const
{
    return reinterpret_cast<TNativeHandle>(FHost.Get());
}

HWND TWebBrowserHost::ControlWindow() const
{
    // Asked each time: the control may make its window only after activation.
    HWND window = nullptr;
    if (TComPtr<IOleWindow> oleWindow = FObject.As<IOleWindow>())
        if (FAILED(oleWindow->GetWindow(&window)))
            window = nullptr;
    return window;
}

// IsChild is false for the control's window itself, so only windows below it count.
bool TWebBrowserHost::IsPageWindow(HWND window) const
{
    HWND own = ControlWindow();
    return own && window && IsChild(own, window);
}

// The key goes to the Application object's IOleInPlaceActiveObject. The message is copied because
// the call takes a non-const pointer. Only S_OK means the control used it.
bool TWebBrowserHost::TakeKey(const MSG& message)
{
    TComPtr<IDispatch> application;
    if (FAILED(FWeb->get_Application(application.Put())) || !application)
        return false;
    TComPtr<IOleInPlaceActiveObject> active = application.As<IOleInPlaceActiveObject>();
    if (!active)
        return false;
    MSG msg = message;
    return active->TranslateAcceleratorW(&msg) == S_OK;
}

// Only right-button down, double-click and up, and every mouse move, become events; each other
// message gives nothing.
std::optional<TPagePointerEvent> TWebBrowserHost::PointerEvent(const MSG& message) const
{
    TPageButton what;
    switch (message.message) {
    case WM_RBUTTONDOWN:
        what = TPageButton::Down;
        break;
    case WM_RBUTTONDBLCLK:
        what = TPageButton::DoubleClick;
        break;
    case WM_MOUSEMOVE:
        what = TPageButton::Move;
        break;
    case WM_RBUTTONUP:
        what = TPageButton::Up;
        break;
    default:
        return std::nullopt;
    }
    // For example, lParam 0x00C80064 gives device x 100 from the low half and y 200 from the high
    // half.
    const auto lParam = static_cast<std::uint32_t>(message.lParam);
    // A release away from the page goes to another window (nothing holds the
    // pointer): every message here is over the page.
    return TPagePointerEvent{
        what,
        PagePoint(static_cast<std::int32_t>(lParam & 0xFFFFu), static_cast<std::int32_t>((lParam >> 16) & 0xFFFFu)),
        true};
}

// False when the message is no pointer message or no handler is set, so the caller can handle it
// elsewhere.
bool TWebBrowserHost::TakePointer(const MSG& message)
{
    const std::optional<TPagePointerEvent> event = PointerEvent(message);
    if (!event || !FPointerHandler)
        return false;
    // The handler may set another while it runs; call a copy.
    const TPagePointerHandler handler = FPointerHandler;
    return handler(*event);
}

// For example, at 144 DPI the device point (150, 300) becomes (150 × 96 / 144, 300 × 96 / 144) =
// (100, 200).
TPoint TWebBrowserHost::PagePoint(std::int32_t x, std::int32_t y) const
{
    return ZvUnscalePoint(POINT{x, y}, ZvDpiForWindow(FHost.Get()));
}

// Any failure along the way, a thrown exception included, ends as false rather than reaching the
// caller.
bool TWebBrowserHost::CallScriptFunction(const std::wstring& name, std::int32_t x, std::int32_t y)
{
    try {
        TComPtr<IDispatch> document;
        if (FAILED(FWeb->get_Document(document.Put())) || !document)
            return false;
        TComPtr<IHTMLDocument2> html = document.As<IHTMLDocument2>();
        TComPtr<IDispatch> script;
        if (!html || FAILED(html->get_Script(script.Put())))
            return false;
        return InvokeScriptFunction(script.Get(), name, x, y);
    } catch (...) {
        return false;
    }
}
