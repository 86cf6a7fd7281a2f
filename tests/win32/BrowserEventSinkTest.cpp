// The control's events, as DWebBrowserEvents2 delivers them, reach the handlers.
#include "platform/win32/browser/ControlHeaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/win32/browser/BrowserEventSink.h"
#include "platform/win32/browser/BrowserFactory.h"
#include "platform/win32/browser/PopupBlocking.h"
#include "platform/win32/browser/WebBrowserEngine.h"
#include "platform/win32/browser/WebBrowserHost.h"
#include "win32/BrowserTestWindow.h"

namespace {

// The arguments of one event, built the way the control passes them: by
// reference where the event declares VARIANT* or VARIANT_BOOL*, last first.
class TEventArguments {
public:
    // A VARIANT* argument holding a string.
    TEventArguments& Text(const wchar_t* text)
    {
        // Slots store indexes into FInner, not pointers, so growth of FInner while arguments are
        // added leaves nothing dangling; Params takes the addresses only once all arguments are
        // in.
        auto& inner = FInner.emplace_back();
        inner.vt = VT_BSTR;
        inner.bstrVal = SysAllocString(text);
        FSlots.push_back({TSlot::ByRefVariant, FInner.size() - 1});
        return *this;
    }
    // A VARIANT* argument holding a 32-bit integer.
    TEventArguments& Integer(LONG value)
    {
        auto& inner = FInner.emplace_back();
        inner.vt = VT_I4;
        inner.lVal = value;
        FSlots.push_back({TSlot::ByRefVariant, FInner.size() - 1});
        return *this;
    }
    // A plain string argument (BSTR).
    TEventArguments& PlainText(const wchar_t* text)
    {
        auto& inner = FInner.emplace_back();
        inner.vt = VT_BSTR;
        inner.bstrVal = SysAllocString(text);
        FSlots.push_back({TSlot::Plain, FInner.size() - 1});
        return *this;
    }
    TEventArguments& Empty()
    {
        // A plain VT_EMPTY argument, as used for an unused pDisp or PostData.
        FInner.emplace_back().vt = VT_EMPTY;
        FSlots.push_back({TSlot::Plain, FInner.size() - 1});
        return *this;
    }
    // The pDisp argument: the browser (or frame) the event is about.
    TEventArguments& Frame(IUnknown* browser)
    {
        // QueryInterface adds a reference that this VARIANT holds until VariantClear in the
        // destructor; a null browser leaves a VT_DISPATCH with a null pointer.
        auto& inner = FInner.emplace_back();
        inner.vt = VT_DISPATCH;
        inner.pdispVal = nullptr;
        if (browser)
            browser->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&inner.pdispVal));
        FSlots.push_back({TSlot::Plain, FInner.size() - 1});
        return *this;
    }
    // The in-out Cancel flag.
    TEventArguments& Cancel(bool initial)
    {
        // Every Cancel slot points at the one FCancel, which the handler's answer overwrites and
        // CancelValue reads back after Invoke.
        FCancel = initial ? VARIANT_TRUE : VARIANT_FALSE;
        FSlots.push_back({TSlot::Cancel, 0});
        return *this;
    }

    DISPPARAMS* Params()
    {
        // DISPPARAMS lists arguments last first, so slot i goes to FArgs[n-1-i]: for
        // BeforeNavigate's seven slots, Cancel lands in FArgs[0] and pDisp in FArgs[6].
        FArgs.assign(FSlots.size(), VARIANT{});
        for (std::size_t i = 0; i < FSlots.size(); ++i) {
            VARIANT& arg = FArgs[FSlots.size() - 1 - i];
            switch (FSlots[i].Kind) {
            case TSlot::Plain:
                // A bitwise copy of the VARIANT struct, sharing its string or interface pointer
                // with FInner, which alone owns it.
                arg = FInner[FSlots[i].Index];
                break;
            case TSlot::ByRefVariant:
                arg.vt = VT_BYREF | VT_VARIANT;
                // By reference into FInner, so the sink reads the value through the pointer as it
                // would from the control.
                arg.pvarVal = &FInner[FSlots[i].Index];
                break;
            case TSlot::Cancel:
                arg.vt = VT_BYREF | VT_BOOL;
                arg.pboolVal = &FCancel;
                break;
            }
        }
        // Positional arguments only: no named-argument ids and a count of zero.
        FParams = {FArgs.data(), nullptr, static_cast<UINT>(FArgs.size()), 0};
        return &FParams;
    }
    VARIANT_BOOL CancelValue() const { return FCancel; }

    TEventArguments() { FInner.reserve(16); }
    // Not copyable: FArgs and FParams point into this object's own vectors, and FInner's strings
    // and references must be freed exactly once.
    TEventArguments(const TEventArguments&) = delete;
    TEventArguments& operator=(const TEventArguments&) = delete;
    ~TEventArguments()
    {
        // Only FInner is cleared; FArgs holds bitwise copies or pointers into FInner and FCancel,
        // so clearing it too would free the same strings twice.
        for (VARIANT& v : FInner)
            VariantClear(&v);
    }

private:
    struct TSlot {
        enum { Plain, ByRefVariant, Cancel } Kind;
        std::size_t Index;
    };
    std::vector<TSlot> FSlots;
    std::vector<VARIANT> FInner;
    std::vector<VARIANT> FArgs;
    VARIANT_BOOL FCancel = VARIANT_FALSE;
    DISPPARAMS FParams{};
};

// (pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel)
void BeforeNavigate(TEventArguments& args, const wchar_t* url, bool cancel)
{
    // Seven arguments in declared order: an empty pDisp, the URL, Flags 0, an empty target frame,
    // no PostData, empty headers, then the Cancel flag.
    args.Empty().Text(url).Integer(0).Text(L"").Empty().Text(L"").Cancel(cancel);
}

struct TRecorder {
    std::vector<std::wstring> Log;
    std::vector<std::wstring> Opened;
    bool CancelWith = false;

    // Every handler appends one line to Log; BeforeNavigate2 notes whether the Cancel flag the
    // control passed in already asked to cancel (Fallback), then answers with Cancel or Go as
    // CancelWith says.
    TBrowserEvents Events()
    {
        TBrowserEvents events;
        events.BeforeNavigate2 = [this](const TNavigation& navigation) {
            const bool cancelled = navigation->Fallback() == TNavigationAnswer::Cancel;
            Log.push_back(L"before " + navigation->Url() + (cancelled ? L" (cancelled)" : L""));
            CancelWith ? navigation->Cancel() : navigation->Go();
        };
        events.NavigateComplete2 = [this](const std::wstring& url) { Log.push_back(L"navigated " + url); };
        events.DocumentComplete = [this](const std::wstring& url) { Log.push_back(L"complete " + url); };
        events.NavigateError = [this](const std::wstring& url, int status) {
            Log.push_back(L"error " + url + L" " + std::to_wstring(status));
        };
        events.TitleChange = [this](const std::wstring& title) { Log.push_back(L"title " + title); };
        return events;
    }
};

// Raises the event as the control would: a method call with no exception info, and the result left
// empty.
HRESULT Raise(TBrowserEventSink& sink, DISPID id, TEventArguments& args)
{
    VARIANT result;
    VariantInit(&result);
    return sink.Invoke(id, IID_NULL, 0, DISPATCH_METHOD, args.Params(), &result, nullptr, nullptr);
}

TEST(BrowserEventSink, EachEventReachesItsHandlerWithItsArguments)
{
    struct TCase {
        const char* Name;
        DISPID Id;
        void (*Arguments)(TEventArguments&);
        const wchar_t* Logged;
    };
    // Each lambda fills the arguments in the event's declared order; NavigateError's are pDisp,
    // URL, target frame, status 404 and Cancel.
    const TCase cases[] = {
        {"navigate complete", DISPID_NAVIGATECOMPLETE2,
         [](TEventArguments& a) { a.Empty().Text(L"http://a.test/frame.html"); },
         L"navigated http://a.test/frame.html"},
        {"document complete", DISPID_DOCUMENTCOMPLETE,
         [](TEventArguments& a) { a.Empty().Text(L"http://s12.vk.test/game"); }, L"complete http://s12.vk.test/game"},
        {"navigate error", DISPID_NAVIGATEERROR,
         [](TEventArguments& a) { a.Empty().Text(L"http://gone.test/").Text(L"").Integer(404).Cancel(false); },
         L"error http://gone.test/ 404"},
        {"title change", DISPID_TITLECHANGE, [](TEventArguments& a) { a.PlainText(L"游戏标题"); }, L"title 游戏标题"},
    };
    for (const TCase& c : cases) {
        TRecorder recorder;
        TBrowserEvents events = recorder.Events();
        // No new-window gate: these events never ask for one.
        TComPtr<TBrowserEventSink> sink = MakeComObject<TBrowserEventSink>(events, nullptr);
        TEventArguments args;
        c.Arguments(args);
        EXPECT_EQ(Raise(*sink.Get(), c.Id, args), S_OK) << c.Name;
        EXPECT_EQ(recorder.Log, std::vector<std::wstring>{c.Logged}) << c.Name;
    }
}

TEST(BrowserEventSink, BeforeNavigateCancelGoesBackToTheControl)
{
    struct TCase {
        bool Initial;
        bool HandlerSets;
        VARIANT_BOOL Result;
        const wchar_t* Logged;
    };
    // The handler's answer wins over the flag the control passed: false then Cancel gives
    // VARIANT_TRUE, and true then Go gives VARIANT_FALSE, while the log still shows that the flag
    // came in set.
    const TCase cases[] = {
        {false, true, VARIANT_TRUE, L"before http://x.test/entergame_pc.php?s=1"},
        {false, false, VARIANT_FALSE, L"before http://x.test/entergame_pc.php?s=1"},
        {true, false, VARIANT_FALSE, L"before http://x.test/entergame_pc.php?s=1 (cancelled)"},
    };
    for (const TCase& c : cases) {
        TRecorder recorder;
        recorder.CancelWith = c.HandlerSets;
        TBrowserEvents events = recorder.Events();
        TComPtr<TBrowserEventSink> sink = MakeComObject<TBrowserEventSink>(events, nullptr);
        TEventArguments args;
        BeforeNavigate(args, L"http://x.test/entergame_pc.php?s=1", c.Initial);
        Raise(*sink.Get(), DISPID_BEFORENAVIGATE2, args);
        EXPECT_EQ(args.CancelValue(), c.Result) << "initial " << c.Initial << " handler " << c.HandlerSets;
        EXPECT_EQ(recorder.Log, std::vector<std::wstring>{c.Logged});
    }
}

// NewWindow3 as the control raises it for a target=_blank link, window.open,
// a pop-up or a dialog: (ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl).
// The control is always refused (the page on screen stays), the address goes
// through the window's own decision, and only a web address the user's click
// or key asked for leaves.
TEST(BrowserEventSink, NewWindowNeverReplacesThePageAndGoesThroughTheDecision)
{
    // Bits of NewWindow3's dwFlags; the cases combine them to show that user initiation decides
    // what opens outside.
    constexpr LONG UserInited = 0x2, First = 0x4, Unloading = 0x1, HtmlDialog = 0x20, FromDialogChild = 0x40;
    const std::wstring game = L"http://vk.zenqo.test/entergame_pc.php?server=4";
    // WindowTakes makes the window's handler cancel the address; OpenedOutside is whether the
    // gate's callback should receive it. In the table only the user-initiated web addresses the
    // window does not take, the pay link and the user's dialog, open outside.
    const struct {
        const char* What;
        std::wstring Url;
        LONG Flags;
        bool WindowTakes;
        bool OpenedOutside;
    } cases[] = {
        {"pay link with target=_blank", L"http://pay.zenqo.test/select.php?u=a", UserInited | First, false, true},
        {"enter-game link with target=_blank", game, UserInited, true, false},
        {"reload asked through a new window", L"client://loadgame|http://s12.vk.zenqo.test/g.php", 0, true, false},
        {"window.open() without an address", L"", UserInited, false, false},
        {"window.open('about:blank')", L"about:blank", 0, false, false},
        {"a file address", L"file:///C:/Windows/win.ini", UserInited, false, false},
        {"a pop-up while the page unloads", L"https://www.zenqo.test/", Unloading, false, false},
        {"showModalDialog", L"http://www.zenqo.test/d.html", HtmlDialog | FromDialogChild, false, false},
        {"a dialog the user opened", L"http://www.zenqo.test/d.html", HtmlDialog | UserInited, false, true},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> decided, opened;
        TBrowserEvents events;
        // Records every address, the empty one and the file address included, so the test can
        // check that each passes through the decision exactly once.
        events.BeforeNavigate2 = [&](const TNavigation& navigation) {
            decided.push_back(navigation->Url());
            if (c.WindowTakes)
                navigation->Cancel();
        };
        TComPtr<TBrowserEventSink> sink = MakeComObject<TBrowserEventSink>(
            events, std::make_shared<TNewWindowGate>([&](const std::wstring& url) { opened.push_back(url); }));
        TEventArguments args;
        // NewWindow3's arguments in declared order: ppDisp empty, Cancel, dwFlags, the context
        // address, then the requested address.
        args.Empty().Cancel(false).Integer(c.Flags).PlainText(L"http://vk.zenqo.test/").PlainText(c.Url.c_str());
        EXPECT_EQ(Raise(*sink.Get(), DISPID_NEWWINDOW3, args), S_OK) << c.What;
        EXPECT_EQ(args.CancelValue(), VARIANT_TRUE) << c.What << ": the control opens no window of its own";
        EXPECT_EQ(decided, std::vector<std::wstring>{c.Url}) << c.What;
        EXPECT_EQ(opened, c.OpenedOutside ? std::vector<std::wstring>{c.Url} : std::vector<std::wstring>{}) << c.What;
    }
}

// The sequences the control raises for the login and game views, replayed on
// the real host: the loading sign stands in the page's place until the main
// document completes; a frame's document or a failing load does not end it.
// The announcement view shows no sign.
TEST(BrowserEventSink, LoadingSignStaysUntilTheMainDocumentCompletes)
{
    TBrowserTestWindow parent;
    // A real WebBrowser control, so the host's loading sign and event sink are the ones the
    // program uses.
    TWinBrowserFactory factory(NewWebBrowserEngine(CLSID_WebBrowser, nullptr));
    std::unique_ptr<IBrowser> browser =
        factory.NewBrowserIn(parent.Get(), TRect::FromSize(0, 54, 800, 500), BrowserSettings::GameFrame);
    auto* host = dynamic_cast<TWebBrowserHost*>(browser.get());
    ASSERT_NE(host, nullptr);
    std::vector<std::wstring> log;
    browser->Events().DocumentComplete = [&](const std::wstring& url) { log.push_back(L"complete " + url); };
    browser->Events().NavigateError = [&](const std::wstring& url, int) { log.push_back(L"error " + url); };
    // The sink as IDispatch, raised through Invoke exactly as the control calls it.
    TComPtr<IDispatch> sink = host->EventSink().As<IDispatch>();
    ASSERT_TRUE(sink);
    const auto raise = [&](DISPID id, TEventArguments& args) {
        VARIANT result;
        VariantInit(&result);
        return sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, args.Params(), &result, nullptr, nullptr);
    };
    EXPECT_TRUE(host->ShowsLoadingSign()) << "nothing painted yet";

    TEventArguments frameError;
    // pDisp is the sink's own pointer, not the control, so the host treats this error as a
    // frame's.
    frameError.Frame(sink.Get()).Text(L"http://ads.test/f.html").Text(L"ad").Integer(-2146697211).Cancel(false);
    raise(DISPID_NAVIGATEERROR, frameError);
    TEventArguments frameDone;
    frameDone.Frame(sink.Get()).Text(L"http://ads.test/f.html");
    raise(DISPID_DOCUMENTCOMPLETE, frameDone);
    EXPECT_TRUE(host->ShowsLoadingSign()) << "a frame is not the page";

    const std::wstring game = L"http://s12.vk.zenqo.test/game.php?server=12";
    TEventArguments mainDone;
    // pDisp is the control itself, which marks this completion as the main document's.
    mainDone.Frame(host->Control().Get()).Text(game.c_str());
    raise(DISPID_DOCUMENTCOMPLETE, mainDone);
    EXPECT_FALSE(host->ShowsLoadingSign());
    EXPECT_EQ(log, (std::vector<std::wstring>{L"error http://ads.test/f.html", L"complete http://ads.test/f.html",
                                              L"complete " + game}))
        << "the window hears of every event as before";

    // Announcement settings: the view shows no loading sign even before anything has loaded.
    std::unique_ptr<IBrowser> popup =
        factory.NewBrowserIn(parent.Get(), TRect::FromSize(0, 0, 246, 128), BrowserSettings::Announcement);
    auto* popupHost = dynamic_cast<TWebBrowserHost*>(popup.get());
    ASSERT_NE(popupHost, nullptr);
    EXPECT_FALSE(popupHost->ShowsLoadingSign());
}

// A login or game view on the real host, with the control's events replayed
// through its sink; what the window hears is logged.
struct TReplayedView {
    TBrowserTestWindow Parent;
    // Members are built in declaration order, so the parent window exists before the browser is
    // created in it, and on destruction the sink and browser are released before the factory and
    // the parent.
    TWinBrowserFactory Factory;
    std::unique_ptr<IBrowser> Browser;
    TWebBrowserHost* Host = nullptr;
    TComPtr<IDispatch> Sink;
    std::vector<std::wstring> Log;
    // The window's decision: refuses the addresses that start with one of these.
    std::vector<std::wstring> Refused;

    // newWindows: where the view's new-window requests go (the desktop's
    // browser when not given).
    explicit TReplayedView(const TBrowserSettings& settings, std::shared_ptr<TNewWindowGate> newWindows = nullptr)
        : Factory(NewWebBrowserEngine(CLSID_WebBrowser, nullptr, std::move(newWindows)))
    {
        Browser = Factory.NewBrowserIn(Parent.Get(), TRect::FromSize(0, 54, 800, 500), settings);
        Host = dynamic_cast<TWebBrowserHost*>(Browser.get());
        // When the browser is not a TWebBrowserHost, Host stays null and Sink empty; each test
        // asserts on Host before it raises anything.
        if (!Host)
            return;
        Sink = Host->EventSink().As<IDispatch>();
        Browser->Events().BeforeNavigate2 = [this](const TNavigation& navigation) {
            const std::wstring& url = navigation->Url();
            const bool cancel = std::any_of(Refused.begin(), Refused.end(),
                                            [&](const std::wstring& prefix) { return url.rfind(prefix, 0) == 0; });
            if (cancel)
                navigation->Cancel();
            Log.push_back((cancel ? L"refused " : L"before ") + url);
        };
        Browser->Events().NavigateError = [this](const std::wstring& url, int) { Log.push_back(L"error " + url); };
    }
    void Raise(DISPID id, TEventArguments& args)
    {
        VARIANT result;
        VariantInit(&result);
        Sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, args.Params(), &result, nullptr, nullptr);
    }
    // Main gives the control as pDisp, which the host takes as the main frame; Frame gives the
    // sink's pointer, which the host takes as any other frame.
    IUnknown* Main() const { return Host->Control().Get(); }
    IUnknown* Frame() const { return Sink.Get(); }
    // NavigateError(pDisp, URL, TargetFrameName, StatusCode, Cancel): the Cancel the host gave back.
    bool FailIn(IUnknown* frame, const std::wstring& url, LONG status = -2146697211)
    {
        TEventArguments error;
        error.Frame(frame).Text(url.c_str()).Text(L"").Integer(status).Cancel(false);
        Raise(DISPID_NAVIGATEERROR, error);
        // True when the host set Cancel, that is, when it suppressed the control's own error page.
        return error.CancelValue() != VARIANT_FALSE;
    }
    bool BeforeIn(IUnknown* frame, const std::wstring& url)
    {
        TEventArguments before;
        before.Frame(frame).Text(url.c_str()).Integer(0).Text(L"").Empty().Text(L"").Cancel(false);
        Raise(DISPID_BEFORENAVIGATE2, before);
        return before.CancelValue() != VARIANT_FALSE;
    }
    void CompleteIn(IUnknown* frame, const std::wstring& url)
    {
        TEventArguments done;
        done.Frame(frame).Text(url.c_str());
        Raise(DISPID_DOCUMENTCOMPLETE, done);
    }
    // NewWindow3(ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl): the Cancel the host gave back.
    bool NewWindow(const std::wstring& url, LONG flags)
    {
        TEventArguments request;
        // The context address is fixed; only the requested address and the flags vary.
        request.Empty().Cancel(false).Integer(flags).PlainText(L"http://ads.test/frame.html").PlainText(url.c_str());
        Raise(DISPID_NEWWINDOW3, request);
        return request.CancelValue() != VARIANT_FALSE;
    }
    bool Logged(const std::wstring& line) const { return std::find(Log.begin(), Log.end(), line) != Log.end(); }
};

// A failed main-frame load of the login or the game page: our face in the
// page's place (the control's error page cancelled) with a "重试" that loads
// the address again; the face goes with the next main document. A frame that
// fails changes nothing, and the announcement view keeps the control's way.
TEST(BrowserEventSink, AMainFrameFailureShowsOurFaceAndRetryLoadsTheAddressAgain)
{
    const std::wstring page = L"http://s12.vk.zenqo.test/game.php?server=12";
    // Login and game views both run the same sequence below.
    for (const TBrowserSettings* settings : {&BrowserSettings::Login, &BrowserSettings::GameFrame}) {
        const bool login = settings == &BrowserSettings::Login;
        SCOPED_TRACE(login ? "login view" : "game view");
        TReplayedView view(*settings);
        ASSERT_NE(view.Host, nullptr);
        HWND button = view.Host->RetryButton();
        ASSERT_NE(button, nullptr);
        // The browser holds the focus first, so the test can see the focus move to the retry
        // button when the face appears.
        SetFocus(reinterpret_cast<HWND>(view.Browser->Handle()));

        EXPECT_FALSE(view.FailIn(view.Frame(), L"http://ads.test/f.html")) << "a frame keeps the control's way";
        EXPECT_FALSE(view.Host->ShowsFailureFace());
        EXPECT_TRUE(view.Host->ShowsLoadingSign());

        // With status 503 the host leaves Cancel alone and shows no face; only the default status
        // is cancelled.
        EXPECT_FALSE(view.FailIn(view.Main(), page, 503)) << "a server's own error page is its answer";
        EXPECT_FALSE(view.Host->ShowsFailureFace());

        // The default status is the one the host answers by cancelling the error page, showing the
        // face and dropping the loading sign.
        EXPECT_TRUE(view.FailIn(view.Main(), page)) << "the control's own error page is cancelled";
        EXPECT_TRUE(view.Host->ShowsFailureFace());
        EXPECT_FALSE(view.Host->ShowsLoadingSign());
        EXPECT_TRUE(view.Logged(L"error " + page)) << "the window still hears of the error";
        EXPECT_TRUE(IsWindowVisible(button));
        wchar_t text[16] = {};
        GetWindowTextW(button, text, 16);
        EXPECT_STREQ(text, L"重试");
        EXPECT_EQ(GetFocus(), button) << "the keys go to the button, not to the hidden page";

        // A frame of the old page completing does not take the face away.
        view.CompleteIn(view.Frame(), L"http://ads.test/f.html");
        EXPECT_TRUE(view.Host->ShowsFailureFace());

        // "重试": the loading sign, and the control asked for the same address.
        SendMessageW(button, BM_CLICK, 0, 0);
        EXPECT_FALSE(view.Host->ShowsFailureFace());
        EXPECT_FALSE(IsWindowVisible(button));
        EXPECT_TRUE(view.Host->ShowsLoadingSign());
        // The reload reaches BeforeNavigate2 only through the message loop, so messages are pumped
        // for up to 10 s until it is logged.
        EXPECT_TRUE(TBrowserTestWindow::Pump([&] { return view.Logged(L"before " + page); }, 10000))
            << "the control navigates to the failed address";

        // Only the main document's completion takes the face away and hides the button again.
        view.CompleteIn(view.Main(), page);
        EXPECT_FALSE(view.Host->ShowsFailureFace());
        EXPECT_FALSE(view.Host->ShowsLoadingSign());
        EXPECT_FALSE(IsWindowVisible(button));
    }

    // The announcement view has no retry button and never cancels an error, though the window
    // still hears of it.
    TReplayedView popup(BrowserSettings::Announcement);
    ASSERT_NE(popup.Host, nullptr);
    EXPECT_EQ(popup.Host->RetryButton(), nullptr);
    EXPECT_FALSE(popup.FailIn(popup.Main(), L"http://www.zenqo.test/notice/1.html"));
    EXPECT_FALSE(popup.Host->ShowsFailureFace());
    EXPECT_TRUE(popup.Logged(L"error http://www.zenqo.test/notice/1.html"));
}

// What the window's own decision refused (the enter-game address, a reload
// request) did not fail: no face, whatever the control reports of it.
TEST(BrowserEventSink, OurOwnRefusedNavigationsNeverShowTheFace)
{
    TReplayedView view(BrowserSettings::Login);
    ASSERT_NE(view.Host, nullptr);
    // The page completes first, so the loading sign is already off before the refused navigations.
    view.CompleteIn(view.Main(), L"http://vk.zenqo.test/game_tg/index.php");
    const std::wstring enter = L"http://vk.zenqo.test/game_tg/enter.php?server=12";
    const std::wstring reload = L"client://loadgame|http://s12.vk.zenqo.test/game.php";
    // The exact enter-game address, and a prefix that covers the reload request.
    view.Refused = {enter, L"client://"};
    for (const std::wstring& url : {enter, reload}) {
        // The window cancels the navigation, and a later error for the same address is not
        // cancelled and shows no face.
        EXPECT_TRUE(view.BeforeIn(view.Main(), url));
        EXPECT_FALSE(view.FailIn(view.Main(), url));
        EXPECT_FALSE(view.Host->ShowsFailureFace()) << testing::PrintToString(url);
        EXPECT_FALSE(view.Host->ShowsLoadingSign()) << "the page stays the page";
    }

    // The same address, once a navigation to it went ahead, does fail.
    view.Refused.clear();
    // With nothing refused the navigation goes ahead, so its failure now shows the face.
    EXPECT_FALSE(view.BeforeIn(view.Main(), enter));
    EXPECT_TRUE(view.FailIn(view.Main(), enter));
    EXPECT_TRUE(view.Host->ShowsFailureFace());
}

// A foreign frame of the game page opening windows on its own, replayed on
// the real host: nothing reaches the user's browser, the window's decision
// still sees each address (the game address it takes), and the page on
// screen stays. The user's own clicks open outside, a few a minute.
TEST(BrowserEventSink, OnlyWindowsTheUserAskedForLeaveAndNoneReplacesThePage)
{
    constexpr LONG UserInited = 0x2, First = 0x4;
    std::vector<std::wstring> opened;
    TReplayedView view(BrowserSettings::GameFrame,
                       std::make_shared<TNewWindowGate>([&](const std::wstring& url) { opened.push_back(url); }));
    ASSERT_NE(view.Host, nullptr);
    EXPECT_TRUE(PopupBlockingOn()) << "the control's own pop-up blocking is on once it hosts a browser";
    const std::wstring page = view.Browser->LocationURL();
    const std::wstring game = L"http://vk.zenqo.test/entergame_pc.php?server=5";
    view.Refused = {game};

    // Sixteen requests alternating between two addresses, none user-initiated and only the first
    // marked First: each is cancelled for the control and passes through the decision, but none
    // opens outside.
    for (int i = 0; i < 16; ++i) {
        const std::wstring url =
            (i % 2 ? L"http://127.0.0.1:8080/admin/reset?n=" : L"https://ads.test/win?n=") + std::to_wstring(i);
        EXPECT_TRUE(view.NewWindow(url, i == 0 ? First : 0)) << "the control opens no window of its own";
        EXPECT_TRUE(view.Logged(L"before " + url)) << "the window's decision sees it";
    }
    // The window refuses the game address, and the control is still refused its own window.
    EXPECT_TRUE(view.NewWindow(game, 0));
    EXPECT_TRUE(view.Logged(L"refused " + game)) << "the platform's page may open the game by script";
    EXPECT_EQ(opened, std::vector<std::wstring>{}) << "nothing the user did not ask for leaves";

    const std::wstring pay = L"http://pay.zenqo.test/index.php?step=3";
    // Six user-asked requests in a quick loop, of which only TNewWindowGate::OpensPerWindow reach
    // the callback.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(view.NewWindow(pay, UserInited | First));
    EXPECT_EQ(opened, std::vector<std::wstring>(TNewWindowGate::OpensPerWindow, pay))
        << "a few a minute, however often the page asks";

    const std::size_t decided = view.Log.size();
    // The predicate is never true, so this pumps for the full 300 ms, giving any navigation the
    // requests might have started time to show in Log.
    TBrowserTestWindow::Pump([] { return false; }, 300);
    EXPECT_EQ(view.Log.size(), decided) << "no navigation followed";
    EXPECT_EQ(view.Browser->LocationURL(), page) << "the page on screen stays";
    EXPECT_FALSE(view.Host->ShowsFailureFace());
}

TEST(BrowserEventSink, FailingHandlersAndDetachedSinksAreHarmless)
{
    TBrowserEvents events;
    int calls = 0;
    // The handler throws; Invoke still returns S_OK, so the exception does not reach the control.
    events.BeforeNavigate2 = [&calls](const TNavigation&) {
        ++calls;
        throw std::runtime_error("handler failed");
    };
    TComPtr<TBrowserEventSink> sink = MakeComObject<TBrowserEventSink>(events, nullptr);
    TEventArguments args;
    BeforeNavigate(args, L"http://a.test/", false);
    EXPECT_EQ(Raise(*sink.Get(), DISPID_BEFORENAVIGATE2, args), S_OK);
    EXPECT_EQ(calls, 1);

    // After Detach the same event reaches no handler, and Invoke still reports S_OK.
    sink->Detach();
    TEventArguments again;
    BeforeNavigate(again, L"http://a.test/", false);
    EXPECT_EQ(Raise(*sink.Get(), DISPID_BEFORENAVIGATE2, again), S_OK);
    EXPECT_EQ(calls, 1) << "a detached sink reaches no handler";
}

} // namespace
