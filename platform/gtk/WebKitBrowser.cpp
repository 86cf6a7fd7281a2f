#include "platform/gtk/WebKitBrowser.h"

#include <algorithm>
#include <cwctype>
#include <stdexcept>
#include <vector>

#include "browser/NewWindowRequest.h"
#include "browser/PageLog.h"
#include "platform/gtk/GtkApplication.h"
#include "platform/gtk/GtkShell.h"
#include "platform/gtk/GtkText.h"
#include "platform/gtk/GtkWindow.h"
#include "platform/gtk/PageInputs.h"
#include "platform/gtk/WebKitRendering.h"
#include "platform/gtk/WebKitSession.h"

namespace {

// The page tells the host it has painted by asking for an address of our
// scheme (PaintReports.h), which the host answers itself: no script value
// crosses to the GUI process, so it never starts a script engine of its own.
constexpr const char* BrowserOfView = "zv-browser";

void AnswerPainted(WebKitURISchemeRequest* request, gpointer data)
{
    const auto* reports = static_cast<const TPaintReports*>(data);
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    auto* browser = view ? static_cast<TWebKitBrowser*>(g_object_get_data(G_OBJECT(view), BrowserOfView)) : nullptr;
    if (!browser || !browser->PagePainted(reports->IsReport(webkit_uri_scheme_request_get_uri(request)))) {
        // Refused with nothing made: an error the page's image sees.
        GError refused{G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, const_cast<gchar*>("refused")};
        webkit_uri_scheme_request_finish_error(request, &refused);
        return;
    }
    // A plain empty answer: nothing for the page to report as a failed load.
    TGObjectPtr<GInputStream> nothing(g_memory_input_stream_new());
    TGObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(nothing.get(), 0));
    webkit_uri_scheme_response_set_status(response.get(), 204, nullptr);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// How long a navigation waits for the inputs of the document on screen
// before it is decided without them (a page stuck in a script loop).
constexpr guint InputReadTimeoutMs = 1500;

void RunAfter(guint milliseconds, TClosure closure)
{
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, milliseconds,
        [](gpointer data) -> gboolean {
            (*static_cast<TClosure*>(data))();
            return G_SOURCE_REMOVE;
        },
        ReleaseClosure(std::move(closure)), DestroyClosure);
}

constexpr const char* NoScrollBarsStyle =
    "::-webkit-scrollbar { display: none !important; width: 0 !important; height: 0 !important; }\n"
    "html { scrollbar-width: none !important; }\n";
constexpr const char* NoTextSelectStyle =
    "* { -webkit-user-select: none !important; user-select: none !important; }\n"
    "input, textarea { -webkit-user-select: text !important; user-select: text !important; }\n";

// A point of the view as the page sees it: the view's pixels are the page's
// CSS pixels (no page zoom), whole ones.
TPoint PagePoint(double x, double y)
{
    return {static_cast<int>(x), static_cast<int>(y)};
}

// The letter of a key, upper case, or 0 for a key that is no letter.
guint KeyLetter(guint keyval)
{
    const guint upper = gdk_keyval_to_upper(keyval);
    return upper >= GDK_KEY_A && upper <= GDK_KEY_Z ? upper : 0;
}

bool IsScriptIdentifier(const std::wstring& name)
{
    if (name.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        const wchar_t c = name[i];
        const bool letter = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_' || c == L'$';
        const bool digit = c >= L'0' && c <= L'9';
        if (!(letter || (i > 0 && digit))) {
            return false;
        }
    }
    return true;
}

} // namespace

TWebKitBrowser::TWebKitBrowser(TWebKitSession& session, TGtkApplication& application, TEventNet net, TGtkWindow& parent,
                               const TRect& bounds, const TBrowserSettings& settings,
                               const TRenderingSettings& rendering, WebKitWebView* related,
                               std::shared_ptr<TNewWindowGate> newWindows, TPaintReports& paintReports,
                               IDiagnosticsLog& log)
    : FSession(session), FApplication(application), FNet(net), FParent(&parent), FParentLifetime(parent.Lifetime()),
      FSettings(settings), FNewWindows(std::move(newWindows)), FPaintReports(paintReports), FLog(log)
{
    FContent = TGObjectPtr<WebKitUserContentManager>(webkit_user_content_manager_new());
    InstallPageScripts(FContent.get(), settings);

    TGObjectPtr<WebKitSettings> webSettings(webkit_settings_new());
    ApplyRendering(webSettings.get(), rendering);
    // A page opens a window only on a click or a key of the user's; what it
    // opens still comes to the decision below and never becomes a view.
    webkit_settings_set_javascript_can_open_windows_automatically(webSettings.get(), FALSE);
    webkit_settings_set_enable_developer_extras(webSettings.get(), FALSE);

    GtkWidget* view =
        related ? GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "settings", webSettings.get(),
                                          "user-content-manager", FContent.get(), nullptr))
                : GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", FSession.Context(), "settings",
                                          webSettings.get(), "user-content-manager", FContent.get(), nullptr));
    FView = WEBKIT_WEB_VIEW(view);
    FContainer = TGObjectPtr<GtkWidget>::Share(gtk_overlay_new());
    gtk_container_add(GTK_CONTAINER(FContainer.get()), view);
    if (settings.ShowLoadState) {
        FSign = std::make_unique<TLoadingSign>();
        gtk_overlay_add_overlay(GTK_OVERLAY(FContainer.get()), FSign->Widget());
    }

    g_signal_connect(view, "decide-policy", G_CALLBACK(DecidePolicyThunk), this);
    g_signal_connect(view, "create", G_CALLBACK(CreateThunk), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(LoadChangedThunk), this);
    g_signal_connect(view, "load-failed", G_CALLBACK(LoadFailedThunk), this);
    g_signal_connect(view, "notify::title", G_CALLBACK(TitleThunk), this);
    g_signal_connect(view, "context-menu", G_CALLBACK(ContextMenuThunk), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(TerminatedThunk), this);
    // Connected before WebKit's own handlers: input the logic takes never reaches the page.
    gtk_widget_add_events(view, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    g_signal_connect(view, "key-press-event", G_CALLBACK(KeyThunk), this);
    g_signal_connect(view, "button-press-event", G_CALLBACK(ButtonThunk), this);
    g_signal_connect(view, "button-release-event", G_CALLBACK(ButtonThunk), this);
    g_signal_connect(view, "motion-notify-event", G_CALLBACK(MotionThunk), this);

    if (FSign) {
        g_object_set_data(G_OBJECT(view), BrowserOfView, this);
    }

    gtk_widget_show_all(FContainer.get());
    if (FSign) {
        FSign->Show(LoadingText);
    }
    SetBounds(bounds);
}

TWebKitBrowser::~TWebKitBrowser()
{
    FLifetime.End();
    g_signal_handlers_disconnect_by_data(FContent.get(), this);
    g_signal_handlers_disconnect_by_data(FView, this);
    g_object_set_data(G_OBJECT(FView), BrowserOfView, nullptr);
    webkit_web_view_stop_loading(FView);
    if (GtkWidget* parent = gtk_widget_get_parent(FContainer.get())) {
        gtk_container_remove(GTK_CONTAINER(parent), FContainer.get());
    }
    gtk_widget_destroy(FContainer.get());
}

void TWebKitBrowser::InstallPageScripts(WebKitUserContentManager* content, const TBrowserSettings& settings)
{
    FPaintReports.Install(content, settings.ShowLoadState);

    std::string style;
    if (settings.UserInterfaceOptions & uiDontUseScrollBars) {
        style += NoScrollBarsStyle;
    }
    if (settings.UserInterfaceOptions & uiDisableTextSelect) {
        style += NoTextSelectStyle;
    }
    if (style.empty()) {
        return;
    }
    WebKitUserStyleSheet* sheet = webkit_user_style_sheet_new(style.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                              WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
    webkit_user_content_manager_add_style_sheet(content, sheet);
    webkit_user_style_sheet_unref(sheet);
}

// --- operations -----------------------------------------------------------------------

void TWebKitBrowser::Navigate(const std::wstring& url)
{
    webkit_web_view_load_uri(FView, ToUtf8(url).c_str());
}

void TWebKitBrowser::Refresh()
{
    webkit_web_view_reload(FView);
}

void TWebKitBrowser::Stop()
{
    webkit_web_view_stop_loading(FView);
}

void TWebKitBrowser::ClearCache(std::function<void()> done)
{
    FSession.ClearAllData(std::move(done));
}

bool TWebKitBrowser::Busy() const
{
    return webkit_web_view_is_loading(FView);
}

std::wstring TWebKitBrowser::LocationName() const
{
    return FromGtkText(webkit_web_view_get_title(FView));
}

std::wstring TWebKitBrowser::LocationURL() const
{
    return FromGtkText(webkit_web_view_get_uri(FView));
}

void TWebKitBrowser::SetBounds(const TRect& bounds)
{
    if (FParentLifetime.Alive()) {
        FParent->PlaceWidget(FContainer.get(), bounds);
    }
}

TNativeHandle TWebKitBrowser::Handle() const
{
    return reinterpret_cast<TNativeHandle>(FContainer.get());
}

bool TWebKitBrowser::IsBlockedShortcut(GdkEventKey* event) const
{
    if (event->type != GDK_KEY_PRESS || !(event->state & GDK_CONTROL_MASK)) {
        return false;
    }
    const guint letter = KeyLetter(event->keyval);
    if (letter == 0) {
        return false;
    }
    for (wchar_t blocked : FSettings.DisableCtrlShortcuts) {
        if (static_cast<guint>(std::towupper(static_cast<wint_t>(blocked))) == letter) {
            return true;
        }
    }
    return false;
}

void TWebKitBrowser::SetPointerHandler(TPagePointerHandler handler)
{
    FPointerHandler = std::move(handler);
}

bool TWebKitBrowser::CallScriptFunction(const std::wstring& name, std::int32_t x, std::int32_t y)
{
    if (!IsScriptIdentifier(name)) {
        return false;
    }
    const char* uri = webkit_web_view_get_uri(FView);
    if (!uri || !*uri) {
        return false;
    }
    const std::string function = ToUtf8(name);
    const std::string script = "(function(){var f=window['" + function + "'];if(typeof f==='function'){f(" +
                               std::to_string(x) + "," + std::to_string(y) + ");}})();";
    // Calls run in the page in the order they are made.
    webkit_web_view_evaluate_javascript(FView, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
    return true;
}

// --- input over the page -----------------------------------------------------------------

bool TWebKitBrowser::ReportPointer(const TPagePointerEvent& event)
{
    if (!FPointerHandler) {
        return false;
    }
    // The handler may set another while it runs; call a copy.
    const TPagePointerHandler handler = FPointerHandler;
    return FNet.Answer([&] { return handler(event); }, false);
}

gboolean TWebKitBrowser::KeyThunk(GtkWidget*, GdkEventKey* event, gpointer data)
{
    // Every key is the page's but the host's blocked Ctrl shortcuts.
    return static_cast<TWebKitBrowser*>(data)->IsBlockedShortcut(event) ? TRUE : FALSE;
}

bool TWebKitBrowser::InsideView(double x, double y) const
{
    GtkAllocation area{};
    gtk_widget_get_allocation(GTK_WIDGET(FView), &area);
    return x >= 0 && y >= 0 && x < area.width && y < area.height;
}

gboolean TWebKitBrowser::OfferRightButton(GtkWidget* widget, GdkEventButton* event)
{
    const TPoint point = PagePoint(event->x, event->y);
    switch (event->type) {
    case GDK_BUTTON_PRESS: {
        guint interval = 400;
        gint distance = 5;
        g_object_get(gtk_widget_get_settings(widget), "gtk-double-click-time", &interval, "gtk-double-click-distance",
                     &distance, nullptr);
        const bool second = FRightClicks.Press(event->time, event->x, event->y, interval, distance) ==
                            TRightClicks::TPress::DoubleClick;
        const bool taken = ReportPointer({second ? TPageButton::DoubleClick : TPageButton::Down, point, true});
        // WebKit takes a double click from GDK's own double press, which
        // follows this one: it goes where this press went.
        FEngineHasDoublePress = second && !taken;
        return taken ? TRUE : FALSE;
    }
    case GDK_BUTTON_RELEASE: {
        // A release away from the view after a press over it (the press
        // grabbed the pointer, so the view still hears of it) is reported as
        // such; the engine, which had no press, gets no release either.
        const bool over = InsideView(event->x, event->y);
        const bool taken = ReportPointer({TPageButton::Up, point, over});
        return taken || !over ? TRUE : FALSE;
    }
    case GDK_2BUTTON_PRESS:
        return FEngineHasDoublePress ? FALSE : TRUE;
    default:
        // GDK's triple press: the count above has seen its press.
        return TRUE;
    }
}

gboolean TWebKitBrowser::ButtonThunk(GtkWidget* widget, GdkEventButton* event, gpointer data)
{
    auto* self = static_cast<TWebKitBrowser*>(data);
    if (event->button != 3) {
        if (event->type == GDK_BUTTON_PRESS) {
            self->FRightClicks.Forget();
        }
        return FALSE;
    }
    return self->OfferRightButton(widget, event);
}

gboolean TWebKitBrowser::MotionThunk(GtkWidget*, GdkEventMotion* event, gpointer data)
{
    auto* self = static_cast<TWebKitBrowser*>(data);
    // Moves outside the view (while a press holds the pointer) are not the page's.
    if (!self->InsideView(event->x, event->y)) {
        return FALSE;
    }
    return self->ReportPointer({TPageButton::Move, PagePoint(event->x, event->y), true}) ? TRUE : FALSE;
}

// --- page events --------------------------------------------------------------------------------

struct TWebKitBrowser::TPendingNavigation {
    TGObjectPtr<WebKitPolicyDecision> Decision; // nothing for a window.open request
    std::string Uri;
    bool NewWindow = false;
    bool UserStarted = false; // a new window the user's click or key asked for
    bool Decided = false;
};

void TWebKitBrowser::BeforeNavigate(const TPendingNavigation& pending, TPageInputs inputs)
{
    // The engine waits for the answer, however late: the policy decision is
    // held by the answer's taker alone, and goes with it.
    auto navigation = std::make_shared<TNavigationDecision>(
        FromGtkText(pending.Uri.c_str()), TNavigationTarget::NotSaid, [inputs = std::move(inputs)] { return inputs; },
        [decision = pending.Decision](TNavigationAnswer answer) {
            if (answer == TNavigationAnswer::Cancel) {
                webkit_policy_decision_ignore(decision.get());
            } else {
                webkit_policy_decision_use(decision.get());
            }
        });
    if (auto handler = FEvents.BeforeNavigate2) {
        FNet.Run([&] { handler(navigation); });
    }
}

void TWebKitBrowser::OpenNewWindow(const TPendingNavigation& pending, TPageInputs inputs)
{
    FNet.Run([&] {
        FNewWindows->Decide(FEvents, {FromGtkText(pending.Uri.c_str()), pending.UserStarted},
                            [inputs = std::move(inputs)] { return inputs; });
    });
}

void TWebKitBrowser::Decide(TPendingNavigation& pending, TPageInputs inputs)
{
    if (pending.Decided) {
        return;
    }
    pending.Decided = true;
    if (pending.NewWindow) {
        // Never a window of our own, never a change of the page on screen.
        if (pending.Decision) {
            webkit_policy_decision_ignore(pending.Decision.get());
        }
        OpenNewWindow(pending, std::move(inputs));
    } else {
        BeforeNavigate(pending, std::move(inputs));
    }
}

void TWebKitBrowser::DecideWithInputs(std::shared_ptr<TPendingNavigation> pending)
{
    if (!FDocumentShown) {
        // Nothing on screen that could hold an account (the view's address
        // names the page on its way from the moment its load starts, so it
        // does not tell).
        Decide(*pending, {});
        return;
    }
    // The inputs as they are in the document now, whatever set them.
    const TLifetime::TWatch lifetime = FLifetime.Watch();
    ReadPageInputs(FView, [this, lifetime, pending](std::optional<TPageInputs> inputs) {
        if (!lifetime.Alive() || pending->Decided) {
            return;
        }
        Decide(*pending, inputs ? std::move(*inputs) : TPageInputs{});
    });
    RunAfter(InputReadTimeoutMs, [this, lifetime, pending] {
        if (!lifetime.Alive() || pending->Decided) {
            return;
        }
        // Decided without an answer: what an earlier read found may no
        // longer be on the page, so it is not handed on as this one's.
        Decide(*pending, TPageInputs::Unanswered());
    });
}

gboolean TWebKitBrowser::DecidePolicyThunk(WebKitWebView*, WebKitPolicyDecision* decision,
                                           WebKitPolicyDecisionType type, gpointer data)
{
    auto* self = static_cast<TWebKitBrowser*>(data);
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        return FALSE;
    }
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    auto pending = std::make_shared<TPendingNavigation>();
    pending->Decision = TGObjectPtr<WebKitPolicyDecision>(WEBKIT_POLICY_DECISION(g_object_ref(decision)));
    pending->Uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    pending->NewWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    pending->UserStarted = pending->NewWindow && webkit_navigation_action_is_user_gesture(action);
    if (!self->FOwnPageUri.empty() && pending->Uri == self->FOwnPageUri && !pending->NewWindow &&
        webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_OTHER) {
        // Our own failure page: not a navigation of the page's.
        self->FOwnPageUri.clear();
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    self->DecideWithInputs(std::move(pending));
    return TRUE;
}

GtkWidget* TWebKitBrowser::CreateThunk(WebKitWebView*, WebKitNavigationAction* action, gpointer data)
{
    // window.open: refused at once (no view of ours), then decided like a link
    // aimed at a new window.
    auto* self = static_cast<TWebKitBrowser*>(data);
    auto pending = std::make_shared<TPendingNavigation>();
    pending->Uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    pending->NewWindow = true;
    pending->UserStarted = webkit_navigation_action_is_user_gesture(action);
    self->DecideWithInputs(std::move(pending));
    return nullptr;
}

void TWebKitBrowser::PageCommitted(const char* uri)
{
    FOwnPageUri.clear();
    FDocumentShown = uri && *uri && !g_str_equal(uri, "about:blank");
    if (FDocumentShown) {
        FPageUri = uri;
    }
}

void TWebKitBrowser::LoadChangedThunk(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
{
    auto* self = static_cast<TWebKitBrowser*>(data);
    const char* uri = webkit_web_view_get_uri(view);
    if (event == WEBKIT_LOAD_STARTED) {
        self->FAwaitingCommit = true;
        self->FPaintTaken = false;
    } else if (event == WEBKIT_LOAD_COMMITTED) {
        self->FAwaitingCommit = false;
        self->PageCommitted(uri);
        if (auto handler = self->FEvents.NavigateComplete2) {
            self->FNet.Run([&] { handler(FromGtkText(uri)); });
        }
    } else if (event == WEBKIT_LOAD_FINISHED) {
        self->FAwaitingCommit = false;
        if (self->FSign) {
            self->FSign->Hide();
        }
        if (auto handler = self->FEvents.DocumentComplete) {
            self->FNet.Run([&] { handler(FromGtkText(uri)); });
        }
    }
}

void TWebKitBrowser::ShowFailurePage(const std::string& uri, TPageFailure failure)
{
    const std::string html = ToUtf8(FailurePageHtml(FromGtkText(uri.c_str()), failure));
    FOwnPageUri = uri;
    webkit_web_view_load_alternate_html(FView, html.c_str(), uri.c_str(), nullptr);
}

gboolean TWebKitBrowser::LoadFailedThunk(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data)
{
    auto* self = static_cast<TWebKitBrowser*>(data);
    // A load that was stopped, replaced or refused by our own decision did not fail.
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
        g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
        g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD))
        return FALSE;
    if (auto handler = self->FEvents.NavigateError) {
        self->FNet.Run([&] { handler(FromGtkText(uri), error ? error->code : 0); });
    }
    if (!self->FSettings.ShowLoadState || !uri) {
        return FALSE;
    }
    // Our own page in the engine's place, in the player's language.
    NotePageFailure(self->FLog, uri, error ? error->message : "", TPageFailure::LoadFailed);
    self->ShowFailurePage(uri, TPageFailure::LoadFailed);
    return TRUE;
}

void TWebKitBrowser::EngineDied(WebKitWebProcessTerminationReason reason)
{
    if (!FSettings.ShowLoadState || reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
        return;
    }
    // The page it showed; before anything was shown, the one on its way.
    const char* loading = webkit_web_view_get_uri(FView);
    const std::string uri = !FPageUri.empty() ? FPageUri : loading ? loading : "";
    if (uri.empty()) {
        return;
    }
    const bool reload = FRestarts.RecordDeath(TRestartLimit::TClock::now());
    NotePageEngineDeath(FLog, uri, reason == WEBKIT_WEB_PROCESS_CRASHED ? "crashed" : "ran out of memory", reload);
    if (!reload) {
        if (FSign) {
            FSign->Hide();
        }
        ShowFailurePage(uri, TPageFailure::EngineDied);
        return;
    }
    // The page it showed, loaded anew in a new engine process.
    if (FSign) {
        FSign->Show(RecoveringText);
    }
    webkit_web_view_load_uri(FView, uri.c_str());
}

void TWebKitBrowser::TerminatedThunk(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data)
{
    static_cast<TWebKitBrowser*>(data)->EngineDied(reason);
}

bool TWebKitBrowser::PagePainted(bool ourReport)
{
    ++FPaintRequests;
    // Only our script's first report of the load counts. Between a load's
    // start and its commit the document on screen is still the old one: what
    // it reports is not the paint of the coming page.
    if (!ourReport || FPaintTaken || FAwaitingCommit) {
        return false;
    }
    FPaintTaken = true;
    if (FSign) {
        FSign->Hide();
    }
    return true;
}

bool TWebKitBrowser::PaintRulesReady() const
{
    return FPaintReports.RulesReady();
}

void TWebKitBrowser::TitleThunk(GObject* object, GParamSpec*, gpointer data)
{
    auto* self = static_cast<TWebKitBrowser*>(data);
    const char* title = webkit_web_view_get_title(WEBKIT_WEB_VIEW(object));
    if (!title || !*title) {
        return;
    }
    if (auto handler = self->FEvents.TitleChange) {
        self->FNet.Run([&] { handler(FromGtkText(title)); });
    }
}

gboolean TWebKitBrowser::ContextMenuThunk(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                          gpointer data)
{
    return static_cast<TWebKitBrowser*>(data)->FSettings.DisableAllPopupMenus ? TRUE : FALSE;
}

// --- factory ----------------------------------------------------------------------------------------

TWebKitBrowserFactory::TWebKitBrowserFactory(TGtkApplication& application, TEventNet net, IDiagnosticsLog& log)
    : FApplication(application), FNet(net), FLog(log),
      FNewWindows(std::make_shared<TNewWindowGate>([](const std::wstring& url) { OpenWithDesktop(ToUtf8(url)); }))
{}

TWebKitBrowserFactory::~TWebKitBrowserFactory()
{
    if (FRelated) {
        g_object_remove_weak_pointer(G_OBJECT(FRelated), &FRelated);
    }
}

TWebKitSession& TWebKitBrowserFactory::Session()
{
    if (!FSession) {
        FSession = std::make_unique<TWebKitSession>();
        FPaintReports = std::make_unique<TPaintReports>(TWebKitSession::DataFolder() + "/content-rules");
        WebKitWebContext* context = FSession->Context();
        webkit_web_context_register_uri_scheme(context, TPaintReports::Scheme, AnswerPainted, FPaintReports.get(),
                                               nullptr);
        // Asked for by pages served over HTTPS too.
        webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context),
                                                              TPaintReports::Scheme);
    }
    return *FSession;
}

void TWebKitBrowserFactory::Relate(WebKitWebView* view)
{
    if (FRelated) {
        g_object_remove_weak_pointer(G_OBJECT(FRelated), &FRelated);
    }
    FRelated = view;
    if (FRelated) {
        g_object_add_weak_pointer(G_OBJECT(FRelated), &FRelated);
    }
}

void TWebKitBrowserFactory::Prewarm(const std::wstring& firstPageUrl)
{
    if (FRelated || !gdk_display_get_default()) {
        return;
    }
    Session().PrefetchHost(ToUtf8(firstPageUrl));
    // A blank page in a view of its own launches the web process now; the
    // first browser joins that process and the spare view goes.
    FSpare = TGObjectPtr<GtkWidget>::Share(webkit_web_view_new_with_context(Session().Context()));
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(FSpare.get()), "about:blank");
    Relate(WEBKIT_WEB_VIEW(FSpare.get()));
}

TRenderingSettings TWebKitBrowserFactory::Rendering(TViewKind view)
{
    // Only the game view depends on the machine's GL; the login page never
    // waits for the driver to load.
    if (view == TViewKind::Game && !FGl) {
        FGl = ProbeGlRenderer();
    }
    return ChooseRendering(view, FGl.value_or(TGlRenderer{}), ReadRenderingEnvironment());
}

std::unique_ptr<IBrowser> TWebKitBrowserFactory::NewBrowser(IWindow& parent, const TRect& bounds,
                                                            const TBrowserSettings& settings)
{
    auto* window = dynamic_cast<TGtkWindow*>(&parent);
    if (!window) {
        throw std::invalid_argument("a browser needs a window of this backend");
    }
    TWebKitSession& session = Session(); // with the paint reports
    auto browser = std::make_unique<TWebKitBrowser>(
        session, FApplication, FNet, *window, bounds, settings, Rendering(settings.View),
        FRelated ? WEBKIT_WEB_VIEW(FRelated) : nullptr, FNewWindows, *FPaintReports, FLog);
    if (!FRelated || FSpare) {
        Relate(browser->View());
        FSpare.reset();
    }
    return browser;
}
