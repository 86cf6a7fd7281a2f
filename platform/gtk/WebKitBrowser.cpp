#include "platform/gtk/WebKitBrowser.h"

#include <algorithm>
#include <cwctype>
#include <stdexcept>
#include <vector>

#include "platform/WinConst.h"
#include "platform/gtk/GtkApplication.h"
#include "platform/gtk/GtkShell.h"
#include "platform/gtk/GtkText.h"
#include "platform/gtk/GtkWindow.h"
#include "platform/gtk/VirtualKeys.h"
#include "platform/gtk/WebKitRendering.h"
#include "platform/gtk/WebKitSession.h"

namespace {

constexpr const char* InputsChannel = "zvInputs";

// Keeps the text inputs of the top document known to the host: the page posts
// type, name and value of each input element, in document order, whenever the
// user types, clicks or changes something and when it has loaded, so a
// navigation decision always finds the values that are on screen.
constexpr const char* InputReportScript = R"JS(
(function () {
  function report() {
    try {
      var inputs = document.getElementsByTagName('input');
      var out = [];
      for (var i = 0; i < inputs.length; i++) {
        var e = inputs[i];
        out.push(String(e.type), String(e.name), String(e.value));
      }
      window.webkit.messageHandlers.zvInputs.postMessage(out);
    } catch (x) {}
  }
  ['input', 'change', 'click', 'keyup', 'focusout'].forEach(function (t) {
    document.addEventListener(t, report, true);
  });
  document.addEventListener('DOMContentLoaded', report, true);
  window.addEventListener('load', report, true);
  report();
})();
)JS";

constexpr const char* NoScrollBarsStyle =
    "::-webkit-scrollbar { display: none !important; width: 0 !important; height: 0 !important; }\n"
    "html { scrollbar-width: none !important; }\n";
constexpr const char* NoTextSelectStyle =
    "* { -webkit-user-select: none !important; user-select: none !important; }\n"
    "input, textarea { -webkit-user-select: text !important; user-select: text !important; }\n";

// The input elements of one document, as last reported by the page.
class TInputSnapshot final : public IHtmlDocument {
public:
    explicit TInputSnapshot(std::vector<THtmlInputElement> inputs) : FInputs(std::move(inputs)) {}
    int ElementCount() const override { return static_cast<int>(FInputs.size()); }
    std::optional<THtmlInputElement> InputElement(int index) const override
    {
        if (index < 0 || index >= ElementCount()) return std::nullopt;
        return FInputs[static_cast<std::size_t>(index)];
    }

private:
    std::vector<THtmlInputElement> FInputs;
};

std::uint32_t PackPoint(double x, double y)
{
    const auto low = static_cast<std::uint16_t>(static_cast<std::int32_t>(x));
    const auto high = static_cast<std::uint16_t>(static_cast<std::int32_t>(y));
    return static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16);
}

bool IsScriptIdentifier(const std::wstring& name)
{
    if (name.empty()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const wchar_t c = name[i];
        const bool letter = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_' || c == L'$';
        const bool digit = c >= L'0' && c <= L'9';
        if (!(letter || (i > 0 && digit))) return false;
    }
    return true;
}

} // namespace

TWebKitBrowser::TWebKitBrowser(TWebKitSession& session, TGtkApplication& application, TGtkWindow& parent,
                               const TRect& bounds, const TBrowserSettings& settings,
                               const TRenderingSettings& rendering, WebKitWebView* related)
    : FSession(session), FApplication(application), FParent(&parent), FParentAlive(parent.AliveToken()),
      FSettings(settings)
{
    FContent = TGObjectPtr<WebKitUserContentManager>(webkit_user_content_manager_new());
    InstallPageScripts(FContent.get(), settings);

    TGObjectPtr<WebKitSettings> webSettings(webkit_settings_new());
    ApplyRendering(webSettings.get(), rendering);
    webkit_settings_set_javascript_can_open_windows_automatically(webSettings.get(), TRUE);
    webkit_settings_set_enable_developer_extras(webSettings.get(), FALSE);

    GtkWidget* view = related ? GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "settings",
                                                       webSettings.get(), "user-content-manager", FContent.get(),
                                                       nullptr))
                              : GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", FSession.Context(),
                                                       "settings", webSettings.get(), "user-content-manager",
                                                       FContent.get(), nullptr));
    FView = WEBKIT_WEB_VIEW(view);
    FContainer = TGObjectPtr<GtkWidget>::Share(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
    gtk_box_pack_start(GTK_BOX(FContainer.get()), view, TRUE, TRUE, 0);

    g_signal_connect(view, "decide-policy", G_CALLBACK(DecidePolicyThunk), this);
    g_signal_connect(view, "create", G_CALLBACK(CreateThunk), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(LoadChangedThunk), this);
    g_signal_connect(view, "load-failed", G_CALLBACK(LoadFailedThunk), this);
    g_signal_connect(view, "notify::title", G_CALLBACK(TitleThunk), this);
    g_signal_connect(view, "context-menu", G_CALLBACK(ContextMenuThunk), this);
    // Connected before WebKit's own handlers: input the hook takes never reaches the page.
    gtk_widget_add_events(view, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    g_signal_connect(view, "key-press-event", G_CALLBACK(KeyThunk), this);
    g_signal_connect(view, "key-release-event", G_CALLBACK(KeyThunk), this);
    g_signal_connect(view, "button-press-event", G_CALLBACK(ButtonThunk), this);
    g_signal_connect(view, "button-release-event", G_CALLBACK(ButtonThunk), this);
    g_signal_connect(view, "motion-notify-event", G_CALLBACK(MotionThunk), this);

    gtk_widget_show_all(FContainer.get());
    SetBounds(bounds);
}

TWebKitBrowser::~TWebKitBrowser()
{
    FAlive.reset();
    g_signal_handlers_disconnect_by_data(FContent.get(), this);
    g_signal_handlers_disconnect_by_data(FView, this);
    webkit_web_view_stop_loading(FView);
    if (GtkWidget* parent = gtk_widget_get_parent(FContainer.get()))
        gtk_container_remove(GTK_CONTAINER(parent), FContainer.get());
    gtk_widget_destroy(FContainer.get());
}

void TWebKitBrowser::InstallPageScripts(WebKitUserContentManager* content, const TBrowserSettings& settings)
{
    g_signal_connect(content, "script-message-received::zvInputs", G_CALLBACK(InputsThunk), this);
    webkit_user_content_manager_register_script_message_handler(content, InputsChannel);
    WebKitUserScript* script = webkit_user_script_new(InputReportScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);

    std::string style;
    if (settings.UserInterfaceOptions & uiDontUseScrollBars) style += NoScrollBarsStyle;
    if (settings.UserInterfaceOptions & uiDisableTextSelect) style += NoTextSelectStyle;
    if (style.empty()) return;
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

void TWebKitBrowser::ClearCache()
{
    FSession.ClearAllData();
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
    if (!FParentAlive.expired()) FParent->PlaceWidget(FContainer.get(), bounds);
}

TNativeHandle TWebKitBrowser::Handle() const
{
    return reinterpret_cast<TNativeHandle>(FContainer.get());
}

bool TWebKitBrowser::IsDescendant(TNativeHandle window) const
{
    // Input messages name the view, the one window inside the browser's own.
    return window != 0 && window == reinterpret_cast<TNativeHandle>(FView);
}

bool TWebKitBrowser::IsBlockedShortcut(GdkEventKey* event) const
{
    if (event->type != GDK_KEY_PRESS || !(event->state & GDK_CONTROL_MASK)) return false;
    const TVirtualKey key = VirtualKeyFromKeyval(event->keyval);
    if (key.Code < 'A' || key.Code > 'Z') return false;
    for (wchar_t letter : FSettings.DisableCtrlShortcuts)
        if (static_cast<std::uint32_t>(std::towupper(static_cast<wint_t>(letter))) == key.Code) return true;
    return false;
}

TAcceleratorResult TWebKitBrowser::TranslateAccelerator(const TQueuedMessage& message)
{
    // The host's own accelerators are the blocked Ctrl shortcuts; every other
    // key is the page's, which it gets by dispatch.
    if (message.Message == WinConst::WmKeyFirst && FOfferedEvent && FOfferedEvent->type == GDK_KEY_PRESS &&
        IsBlockedShortcut(const_cast<GdkEventKey*>(&FOfferedEvent->key)))
        return TAcceleratorResult::Handled;
    return TAcceleratorResult::NotHandled;
}

void TWebKitBrowser::DispatchToPage(const TQueuedMessage& message)
{
    // The offered event goes on to the page's own handling once the hook returns.
    if (FOfferedEvent && message.Window == reinterpret_cast<TNativeHandle>(FView)) FPassToPage = true;
}

bool TWebKitBrowser::CallScriptFunction(const std::wstring& name, std::int32_t x, std::int32_t y)
{
    if (!IsScriptIdentifier(name)) return false;
    const char* uri = webkit_web_view_get_uri(FView);
    if (!uri || !*uri) return false;
    const std::string function = ToUtf8(name);
    const std::string script = "(function(){var f=window['" + function + "'];if(typeof f==='function'){f(" +
                               std::to_string(x) + "," + std::to_string(y) + ");}})();";
    // Calls run in the page in the order they are made.
    webkit_web_view_evaluate_javascript(FView, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
    return true;
}

// --- input for the hook ---------------------------------------------------------------------

bool TWebKitBrowser::OfferInput(const TQueuedMessage& message)
{
    FPassToPage = false;
    FOfferedEvent = gtk_get_current_event();
    auto alive = std::weak_ptr<bool>(FAlive);
    const bool handled = FApplication.OfferMessage(message);
    if (alive.expired()) return handled;
    if (FOfferedEvent) gdk_event_free(const_cast<GdkEvent*>(FOfferedEvent));
    FOfferedEvent = nullptr;
    return handled && !FPassToPage;
}

gboolean TWebKitBrowser::KeyThunk(GtkWidget* widget, GdkEventKey* event, gpointer data)
{
    auto* self = static_cast<TWebKitBrowser*>(data);
    if (self->IsBlockedShortcut(event)) return TRUE;
    const TVirtualKey key = VirtualKeyFromKeyval(event->keyval);
    if (key.Code == 0) return FALSE;
    const bool release = event->type == GDK_KEY_RELEASE;
    const TQueuedMessage message{reinterpret_cast<TNativeHandle>(widget),
                                 release ? WinConst::WmKeyFirst + 1 : WinConst::WmKeyFirst, key.Code,
                                 KeyMessageLParam(key, release)};
    return self->OfferInput(message);
}

gboolean TWebKitBrowser::ButtonThunk(GtkWidget* widget, GdkEventButton* event, gpointer data)
{
    auto* self = static_cast<TWebKitBrowser*>(data);
    if (event->button != 3) return FALSE;
    const TNativeHandle window = reinterpret_cast<TNativeHandle>(widget);
    const std::uint32_t point = PackPoint(event->x, event->y);
    switch (event->type) {
    case GDK_BUTTON_PRESS:
        return self->OfferInput({window, WinConst::WmRButtonDown, 0, point});
    case GDK_BUTTON_RELEASE:
        return self->OfferInput({window, WinConst::WmRButtonUp, 0, point});
    case GDK_2BUTTON_PRESS:
        // The double click is the hook's to see; the page had none of the
        // presses before it, so it gets none of this either.
        self->OfferInput({window, WinConst::WmRButtonDblClk, 0, point});
        return TRUE;
    default:
        return TRUE;
    }
}

gboolean TWebKitBrowser::MotionThunk(GtkWidget* widget, GdkEventMotion* event, gpointer data)
{
    auto* self = static_cast<TWebKitBrowser*>(data);
    return self->OfferInput({reinterpret_cast<TNativeHandle>(widget), WinConst::WmMouseMove, 0,
                             PackPoint(event->x, event->y)});
}

// --- page events --------------------------------------------------------------------------------

bool TWebKitBrowser::BeforeNavigate(const char* uri)
{
    bool cancel = false;
    if (auto handler = FEvents.BeforeNavigate2) handler(FromGtkText(uri), cancel);
    return cancel;
}

gboolean TWebKitBrowser::DecidePolicyThunk(WebKitWebView*, WebKitPolicyDecision* decision,
                                           WebKitPolicyDecisionType type, gpointer data)
{
    auto* self = static_cast<TWebKitBrowser*>(data);
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    g_object_ref(decision);
    const bool cancel = self->BeforeNavigate(uri.c_str());
    if (cancel || type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        // A page that asks for a window of its own gets the user's browser.
        if (!cancel) OpenWithDesktop(uri);
    } else {
        webkit_policy_decision_use(decision);
    }
    g_object_unref(decision);
    return TRUE;
}

GtkWidget* TWebKitBrowser::CreateThunk(WebKitWebView*, WebKitNavigationAction* action, gpointer data)
{
    auto* self = static_cast<TWebKitBrowser*>(data);
    const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (!self->BeforeNavigate(uri.c_str()) && !uri.empty() && uri != "about:blank") OpenWithDesktop(uri);
    return nullptr;
}

void TWebKitBrowser::LoadChangedThunk(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
{
    auto* self = static_cast<TWebKitBrowser*>(data);
    const char* uri = webkit_web_view_get_uri(view);
    if (event == WEBKIT_LOAD_COMMITTED) {
        // A new document: what the old one reported is gone.
        self->FDocument = std::make_shared<TInputSnapshot>(std::vector<THtmlInputElement>{});
        if (auto handler = self->FEvents.NavigateComplete2) handler(FromGtkText(uri));
    } else if (event == WEBKIT_LOAD_FINISHED) {
        if (auto handler = self->FEvents.DocumentComplete) handler(FromGtkText(uri));
    }
}

gboolean TWebKitBrowser::LoadFailedThunk(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data)
{
    auto* self = static_cast<TWebKitBrowser*>(data);
    // A load that was stopped or replaced did not fail.
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
        g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
        return FALSE;
    if (auto handler = self->FEvents.NavigateError) handler(FromGtkText(uri), error ? error->code : 0);
    return FALSE;
}

void TWebKitBrowser::TitleThunk(GObject* object, GParamSpec*, gpointer data)
{
    auto* self = static_cast<TWebKitBrowser*>(data);
    const char* title = webkit_web_view_get_title(WEBKIT_WEB_VIEW(object));
    if (!title || !*title) return;
    if (auto handler = self->FEvents.TitleChange) handler(FromGtkText(title));
}

gboolean TWebKitBrowser::ContextMenuThunk(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                          gpointer data)
{
    return static_cast<TWebKitBrowser*>(data)->FSettings.DisableAllPopupMenus ? TRUE : FALSE;
}

void TWebKitBrowser::InputsThunk(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
{
    auto* self = static_cast<TWebKitBrowser*>(data);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_array(value)) return;
    JSCValue* lengthValue = jsc_value_object_get_property(value, "length");
    const int length = jsc_value_to_int32(lengthValue);
    g_object_unref(lengthValue);
    std::vector<THtmlInputElement> inputs;
    auto text = [value](int index) {
        JSCValue* item = jsc_value_object_get_property_at_index(value, static_cast<guint>(index));
        TGCharPtr utf8(jsc_value_to_string(item));
        g_object_unref(item);
        return FromGtkText(utf8.get());
    };
    for (int i = 0; i + 2 < length; i += 3) inputs.push_back({text(i), text(i + 1), text(i + 2)});
    self->FDocument = std::make_shared<TInputSnapshot>(std::move(inputs));
}

// --- factory ----------------------------------------------------------------------------------------

TWebKitBrowserFactory::TWebKitBrowserFactory(TGtkApplication& application) : FApplication(application) {}

TWebKitBrowserFactory::~TWebKitBrowserFactory()
{
    if (FRelated) g_object_remove_weak_pointer(G_OBJECT(FRelated), &FRelated);
}

TWebKitSession& TWebKitBrowserFactory::Session()
{
    if (!FSession) FSession = std::make_unique<TWebKitSession>();
    return *FSession;
}

void TWebKitBrowserFactory::Relate(WebKitWebView* view)
{
    if (FRelated) g_object_remove_weak_pointer(G_OBJECT(FRelated), &FRelated);
    FRelated = view;
    if (FRelated) g_object_add_weak_pointer(G_OBJECT(FRelated), &FRelated);
}

void TWebKitBrowserFactory::Prewarm(const std::wstring& firstPageUrl)
{
    if (FRelated || !gdk_display_get_default()) return;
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
    if (view == TViewKind::Game && !FGl) FGl = ProbeGlRenderer();
    return ChooseRendering(view, FGl.value_or(TGlRenderer{}), ReadRenderingEnvironment());
}

std::unique_ptr<IBrowser> TWebKitBrowserFactory::NewBrowser(IWindow& parent, const TRect& bounds,
                                                            const TBrowserSettings& settings)
{
    auto* window = dynamic_cast<TGtkWindow*>(&parent);
    if (!window) throw std::invalid_argument("a browser needs a window of this backend");
    auto browser = std::make_unique<TWebKitBrowser>(Session(), FApplication, *window, bounds, settings,
                                                    Rendering(settings.View),
                                                    FRelated ? WEBKIT_WEB_VIEW(FRelated) : nullptr);
    if (!FRelated || FSpare) {
        Relate(browser->View());
        FSpare.reset();
    }
    return browser;
}
