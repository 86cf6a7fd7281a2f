// The GTK window: creation, geometry, visibility and state, caption and
// styles, children, timers, posted messages and closing. Its look and input
// shape are in GtkWindowShape.cpp, its system commands and moves in
// GtkWindowMoves.cpp.
#include "platform/gtk/GtkWindow.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/IScreen.h"
#include "platform/gtk/GtkPictures.h"
#include "platform/gtk/GtkText.h"

namespace {

// Object data that marks an owned window hidden because its owner was minimised. On restore, only
// windows carrying this mark are shown again.
constexpr const char* HiddenWithOwnerKey = "zv-hidden-with-owner";
// Object data leading from the native window back to its TGtkWindow, used by HideOwnedWindows.
// DestroyNative clears it.
constexpr const char* WindowObjectKey = "zv-window";

// A depth of 32 means the window received the RGBA visual in the constructor.
bool HasAlphaChannel(GtkWidget* window)
{
    GdkVisual* visual = gtk_widget_get_visual(window);
    return visual && gdk_visual_get_depth(visual) == 32;
}

} // namespace

// The callback data of a GLib timer. The destroy notify given in SetTimer deletes it once its
// source is gone.
struct TGtkWindow::TTimer {
    TGtkWindow* Window;
    std::uintptr_t Id;
};

TGtkWindow::TGtkWindow(const TWindowParams& params, IWindowEvents& events, TPictureStore& pictures,
                       const IScreen& screen, TEventNet net)
    : FEvents(events), FNet(net), FPictures(pictures), FScreen(screen), FCaption(params.Caption),
      FBounds(params.Bounds), FRestoreBounds(params.Bounds), FTraits(params.Traits), FColor(params.Color),
      FColorKey(params.ColorKeyTransparent)
{
    // Share keeps a reference of our own, and the widget is destroyed explicitly in DestroyNative.
    FWindow = TGObjectPtr<GtkWidget>::Share(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    GtkWidget* window = FWindow.get();
    // The handle is the widget's address. It is not reset when the native window is destroyed, so
    // it still tells windows apart afterwards.
    FHandle = reinterpret_cast<TNativeHandle>(window);
    GtkWindow* gtkWindow = GTK_WINDOW(window);
    // Without decoration there is no title bar or frame, so the window's top-left is also its
    // client origin.
    gtk_window_set_decorated(gtkWindow, FALSE);
    gtk_widget_set_app_paintable(window, TRUE);
    const std::string className = ToUtf8(params.ClassName);
    if (!className.empty()) {
        gtk_widget_set_name(window, className.c_str());
    }
    gtk_window_set_title(gtkWindow, ToUtf8(FCaption).c_str());
    // Only an owner that still has a native window counts. FOwned later decides the taskbar
    // button, and transient-for is what HideOwnedWindows matches on.
    if (auto* owner = dynamic_cast<TGtkWindow*>(params.Owner); owner && owner->NativeWindow()) {
        FOwned = true;
        gtk_window_set_transient_for(gtkWindow, GTK_WINDOW(owner->NativeWindow()));
    }
    if (WantsRgba()) {
        // When the screen has no RGBA visual, the default visual stays and HasAlphaChannel reports
        // false.
        if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window))) {
            gtk_widget_set_visual(window, rgba);
        }
    }

    // FLayout holds child widgets at absolute positions, which PlaceChild sets.
    FLayout = gtk_layout_new(nullptr, nullptr);
    gtk_widget_set_app_paintable(FLayout, TRUE);
    gtk_widget_add_events(FLayout, GDK_BUTTON_PRESS_MASK);
    gtk_container_add(GTK_CONTAINER(window), FLayout);
    gtk_widget_show(FLayout);

    gtk_widget_add_events(window, GDK_BUTTON_PRESS_MASK | GDK_STRUCTURE_MASK);
    g_signal_connect(window, "draw", G_CALLBACK(DrawThunk), this);
    g_signal_connect(window, "delete-event", G_CALLBACK(DeleteThunk), this);
    g_signal_connect(window, "configure-event", G_CALLBACK(ConfigureThunk), this);
    g_signal_connect(window, "window-state-event", G_CALLBACK(StateThunk), this);
    g_signal_connect(window, "button-press-event", G_CALLBACK(PressThunk), this);
    g_signal_connect(window, "screen-changed", G_CALLBACK(ScreenChangedThunk), this);
    g_signal_connect(window, "notify::scale-factor", G_CALLBACK(ScaleChangedThunk), this);
    g_signal_connect(window, "unmap", G_CALLBACK(UnmapThunk), this);
    g_object_set_data(G_OBJECT(window), WindowObjectKey, this);

    // The initial bounds are applied quietly, so creating a window raises no OnMove or OnResize.
    SetTraits(FTraits);
    ApplyBounds(FBounds, TBoundsNotice::Quiet);
}

TGtkWindow::~TGtkWindow()
{
    // Ending the lifetime first makes every watch taken by a callback or posted request report the
    // window as dead.
    FLifetime.End();
    DestroyNative();
    // Controls are released only after their widgets have left the layout in DestroyNative.
    FControls.clear();
}

TNativeHandle TGtkWindow::Handle() const
{
    return FHandle;
}

void TGtkWindow::DestroyNative()
{
    for (auto& [id, source] : FTimers) {
        // Removing a source runs its destroy notify, which frees the TTimer.
        g_source_remove(source);
    }
    FTimers.clear();
    if (!FWindow) {
        return;
    }
    GtkWidget* window = FWindow.get();
    g_signal_handlers_disconnect_by_data(window, this);
    g_object_set_data(G_OBJECT(window), WindowObjectKey, nullptr);
    // Children that others still hold (controls, browsers) leave the window first.
    for (auto& [child, placed] : FChildren) {
        if (gtk_widget_get_parent(child) == FLayout) {
            gtk_container_remove(GTK_CONTAINER(FLayout), child);
        }
    }
    // Only our references to the children are dropped here; the other holders keep them alive.
    FChildren.clear();
    FLayout = nullptr;
    gtk_widget_destroy(window);
    FWindow.reset();
}

// --- geometry ---------------------------------------------------------------

void TGtkWindow::ApplyBounds(const TRect& bounds, TBoundsNotice notice)
{
    const TRect old = FBounds;
    FBounds = bounds;
    if (FWindow) {
        gtk_window_move(GTK_WINDOW(FWindow.get()), bounds.Left, bounds.Top);
        // GTK needs sizes above zero, so an empty or inverted rectangle becomes 1 by 1.
        gtk_window_resize(GTK_WINDOW(FWindow.get()), std::max(1, bounds.Width()), std::max(1, bounds.Height()));
    }
    // A closed window tells the logic nothing more.
    if (notice == TBoundsNotice::Quiet || !FWindow) {
        return;
    }
    BoundsChanged(old, bounds);
}

void TGtkWindow::BoundsChanged(const TRect& old, const TRect& now)
{
    // The watch is taken first, so if the move handler destroys the window, no resize event
    // follows. Example: moving from 10,10 to 20,10 at the same size sends OnMove only.
    const TLifetime::TWatch lifetime = Lifetime();
    if (old.TopLeft() != now.TopLeft()) {
        FNet.Run([this] { FEvents.OnMove(); });
    }
    if (lifetime.Alive() && (old.Width() != now.Width() || old.Height() != now.Height())) {
        FNet.Run([this] { FEvents.OnResize(); });
    }
}

void TGtkWindow::SetBounds(const TRect& bounds)
{
    ApplyBounds(bounds, TBoundsNotice::Notify);
}

void TGtkWindow::MoveTo(TPoint topLeft)
{
    ApplyBounds(TRect::FromSize(topLeft.X, topLeft.Y, FBounds.Width(), FBounds.Height()), TBoundsNotice::Notify);
    // Raising needs a GDK window, which exists only while the window is mapped.
    if (FWindow && gtk_widget_get_mapped(FWindow.get())) {
        gdk_window_raise(gtk_widget_get_window(FWindow.get()));
    }
}

void TGtkWindow::PlaceTopmost(TPoint topLeft, TTopmostPlacement placement)
{
    // KeepAbove stays in FTraits afterwards; nothing here clears it again.
    if (placement.AboveOthers) {
        TWindowTraits traits = FTraits;
        traits.KeepAbove = true;
        SetTraits(traits);
    }
    ApplyBounds(TRect::FromSize(topLeft.X, topLeft.Y, FBounds.Width(), FBounds.Height()), TBoundsNotice::Notify);
    if (placement.Show) {
        RawShow(TRawShow::ShowNoActivate);
    }
}

TPoint TGtkWindow::ClientToScreen(TPoint client) const
{
    // Uses the cached bounds and does not query GDK.
    return {FBounds.Left + client.X, FBounds.Top + client.Y};
}

// --- visibility and state ----------------------------------------------------

void TGtkWindow::ShowNative(bool activate)
{
    if (!FWindow) {
        return;
    }
    GtkWindow* window = GTK_WINDOW(FWindow.get());
    // Moving again before mapping puts the window at the cached bounds when it appears.
    gtk_window_move(window, FBounds.Left, FBounds.Top);
    gtk_window_set_focus_on_map(window, activate);
    gtk_window_set_accept_focus(window, TRUE);
    MapNative();
    // A window minimised while it was hidden is iconified right after it is mapped, not presented.
    if (FState == TWindowState::Minimized) {
        gtk_window_iconify(window);
    } else if (activate) {
        // Passing the current event's time lets the window manager accept the activation.
        gtk_window_present_with_time(window, gtk_get_current_event_time());
    }
}

// Some window managers (jwm) reparent a withdrawn window onto the root window
// although it is a child of the root already; a compositor that keeps one
// record per top-level window (xcompmgr) then holds a second, stale record of
// it and paints the window from that one once it is mapped again: black where
// it is transparent, or not at all. A window with an alpha channel that a hide
// has unmapped therefore gets a new native window before it is mapped again,
// with the size, place and shapes of the old one.
void TGtkWindow::MapNative()
{
    GtkWidget* window = FWindow.get();
    // The rebuild happens only for a window that an unmap has withdrawn, that is hidden now, that
    // already has a native window and that uses an alpha visual. Every other window is simply
    // shown.
    if (FWithdrawn && !gtk_widget_get_visible(window) && gtk_widget_get_realized(window) && HasAlphaChannel(window)) {
        gtk_widget_unrealize(window);
        gtk_window_move(GTK_WINDOW(window), FBounds.Left, FBounds.Top);
        gtk_window_resize(GTK_WINDOW(window), std::max(1, FBounds.Width()), std::max(1, FBounds.Height()));
        gtk_widget_realize(window);
        // The new native window lacks the old one's shapes, so they are applied again.
        ApplyShape();
    }
    FWithdrawn = false;
    gtk_widget_show(window);
}

void TGtkWindow::Show()
{
    if (!FWindow) {
        return;
    }
    const bool wasVisible = FVisible;
    // Set before OnShow, so the handler sees the window as visible and can hide it again. The
    // check below catches that.
    FVisible = true;
    if (!wasVisible) {
        const TLifetime::TWatch lifetime = Lifetime();
        FEvents.OnShow();
        if (!lifetime.Alive() || !FVisible) {
            return;
        }
    }
    ShowNative(true);
}

void TGtkWindow::Hide()
{
    // Unlike the first Show, Hide raises no event.
    FVisible = false;
    if (FWindow) {
        gtk_widget_hide(FWindow.get());
    }
}

void TGtkWindow::RawShow(TRawShow command)
{
    if (!FWindow) {
        return;
    }
    switch (command) {
    case TRawShow::Hide:
        // FVisible is left as it is, so a later Show will not send OnShow again.
        gtk_widget_hide(FWindow.get());
        break;
    case TRawShow::ShowNormal:
        // SW_SHOWNORMAL also restores a minimised window.
        if (FState == TWindowState::Minimized) {
            SetState(FStateBeforeMinimize);
        }
        ShowNative(true);
        break;
    case TRawShow::ShowNoActivate:
        // This shows the window without activating it and does not restore a minimised window.
        ShowNative(false);
        break;
    }
}

bool TGtkWindow::NativeVisible() const
{
    return FWindow && gtk_widget_get_visible(FWindow.get());
}

void TGtkWindow::SetState(TWindowState state)
{
    GtkWindow* window = FWindow ? GTK_WINDOW(FWindow.get()) : nullptr;
    if (state == TWindowState::Minimized) {
        if (FState != TWindowState::Minimized) {
            // The state is remembered only on the first minimise, so minimising twice does not
            // lose Maximized.
            FStateBeforeMinimize = FState;
        }
        FState = TWindowState::Minimized;
        if (window) {
            gtk_window_iconify(window);
        }
        HideOwnedWindows(true);
        return;
    }
    // previous is the state before the minimise, if there was one. Example: Maximized, then
    // Minimized, then SetState(Normal) gives a previous of Maximized, so FRestoreBounds is applied
    // below.
    const TWindowState previous = FState == TWindowState::Minimized ? FStateBeforeMinimize : FState;
    if (FState == TWindowState::Minimized) {
        FState = previous;
        if (window) {
            gtk_window_deiconify(window);
        }
        HideOwnedWindows(false);
    }
    if (state == TWindowState::Maximized) {
        if (previous == TWindowState::Normal) {
            // Saved only when leaving Normal, so maximising twice keeps the rectangle from before
            // the first time.
            FRestoreBounds = FBounds;
        }
        // The defaults are the screen size at 0,0; OnGetMinMaxInfo may change both.
        TMinMaxInfo info{FScreen.ScreenSize(), {0, 0}};
        FNet.Run([&] { FEvents.OnGetMinMaxInfo(info); });
        // Set before ApplyBounds, so the OnMove and OnResize handlers see Maximized.
        FState = TWindowState::Maximized;
        ApplyBounds(TRect::FromSize(info.MaxPosition.X, info.MaxPosition.Y, info.MaxSize.Width, info.MaxSize.Height),
                    TBoundsNotice::Notify);
    } else {
        FState = TWindowState::Normal;
        // Going from Normal to Normal leaves the bounds alone.
        if (previous == TWindowState::Maximized) {
            ApplyBounds(FRestoreBounds, TBoundsNotice::Notify);
        }
    }
}

void TGtkWindow::HideOwnedWindows(bool hide)
{
    if (!FWindow) {
        return;
    }
    // The list is freed with g_list_free; the windows in it are not referenced.
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        GtkWindow* other = GTK_WINDOW(item->data);
        // Only windows transient for this one are handled; windows owned by those are not visited.
        if (gtk_window_get_transient_for(other) != GTK_WINDOW(FWindow.get())) {
            continue;
        }
        GtkWidget* widget = GTK_WIDGET(other);
        if (hide && gtk_widget_get_visible(widget)) {
            // Only windows that are visible now get the mark, so a window that was already hidden
            // stays hidden on restore.
            g_object_set_data(G_OBJECT(widget), HiddenWithOwnerKey, GINT_TO_POINTER(1));
            gtk_widget_hide(widget);
        } else if (!hide && g_object_get_data(G_OBJECT(widget), HiddenWithOwnerKey)) {
            g_object_set_data(G_OBJECT(widget), HiddenWithOwnerKey, nullptr);
            // Windows of this class go through MapNative so they get the rebuild for the
            // compositor; other GTK windows are shown plainly.
            if (auto* owned = static_cast<TGtkWindow*>(g_object_get_data(G_OBJECT(widget), WindowObjectKey))) {
                owned->MapNative();
            } else {
                gtk_widget_show(widget);
            }
        }
    }
    g_list_free(toplevels);
}

void TGtkWindow::SetCaption(const std::wstring& caption)
{
    FCaption = caption;
    if (FWindow) {
        gtk_window_set_title(GTK_WINDOW(FWindow.get()), ToUtf8(caption).c_str());
    }
}

void TGtkWindow::SetIconFromApplication()
{
    // Without the picture, the window keeps the icon it had.
    TGObjectPtr<GdkPixbuf> icon = FPictures.Find("AppIconImage");
    if (FWindow && icon) {
        gtk_window_set_icon(GTK_WINDOW(FWindow.get()), icon.get());
    }
}

void TGtkWindow::SetTraits(const TWindowTraits& traits)
{
    FTraits = traits;
    if (!FWindow) {
        return;
    }
    // A taskbar button: asked for always, otherwise an unowned window that is
    // no tool window. The window menu and its entries are the desktop's own.
    const bool button = traits.TaskbarButton || (!traits.ToolWindow && !FOwned);
    GtkWindow* window = GTK_WINDOW(FWindow.get());
    gtk_window_set_skip_taskbar_hint(window, !button);
    gtk_window_set_skip_pager_hint(window, !button);
    gtk_window_set_keep_above(window, traits.KeepAbove);
}

void TGtkWindow::SetForeground()
{
    if (FWindow && gtk_widget_get_visible(FWindow.get())) {
        gtk_window_present_with_time(GTK_WINDOW(FWindow.get()), gtk_get_current_event_time());
    }
}

void TGtkWindow::Activate()
{
    SetForeground();
}

void TGtkWindow::UnmapThunk(GtkWidget*, gpointer self)
{
    // Every unmap, hide included, sets this, and MapNative reads it.
    static_cast<TGtkWindow*>(self)->FWithdrawn = true;
}

// --- children --------------------------------------------------------------------

void TGtkWindow::PlaceChild(GtkWidget* child, const TRect& bounds)
{
    if (!FLayout) {
        return;
    }
    // A child already in the layout is moved, not put a second time.
    if (gtk_widget_get_parent(child) == FLayout) {
        gtk_layout_move(GTK_LAYOUT(FLayout), child, bounds.Left, bounds.Top);
    } else {
        gtk_layout_put(GTK_LAYOUT(FLayout), child, bounds.Left, bounds.Top);
    }
    // Negative sizes are clamped to 0.
    gtk_widget_set_size_request(child, std::max(0, bounds.Width()), std::max(0, bounds.Height()));
    // The entry keeps a reference to the child and its bounds until DestroyNative.
    FChildren[child] = {TGObjectPtr<GtkWidget>::Share(child), bounds};
}

IPicture* TGtkWindow::AddPicture(const TPictureParams& params)
{
    // The window owns every control in FControls. The pointers returned stay valid until the
    // window is destroyed.
    IGtkControlHost& host = *this;
    auto picture = std::make_unique<TGtkPicture>(host, FPictures, params);
    IPicture* result = picture.get();
    FControls.push_back(std::move(picture));
    return result;
}

ILabel* TGtkWindow::AddLabel(const TLabelParams& params)
{
    IGtkControlHost& host = *this;
    auto label = std::make_unique<TGtkLabel>(host, params);
    ILabel* result = label.get();
    FControls.push_back(std::move(label));
    return result;
}

// --- native notifications ----------------------------------------------------------

gboolean TGtkWindow::DeleteThunk(GtkWidget*, GdkEvent*, gpointer self)
{
    // Returning TRUE stops GTK from destroying the window; Close decides whether it goes.
    static_cast<TGtkWindow*>(self)->Close();
    return TRUE;
}

gboolean TGtkWindow::ConfigureThunk(GtkWidget*, GdkEventConfigure* event, gpointer data)
{
    auto* self = static_cast<TGtkWindow*>(data);
    const TRect now = TRect::FromSize(event->x, event->y, event->width, event->height);
    // Unchanged geometry, such as the echo of our own ApplyBounds, raises nothing a second time.
    if (now == self->FBounds) {
        return FALSE;
    }
    // While maximised or minimised the window manager's geometry is not the logic's.
    if (self->FState == TWindowState::Minimized) {
        return FALSE;
    }
    const TRect old = self->FBounds;
    self->FBounds = now;
    self->BoundsChanged(old, now);
    return FALSE;
}

gboolean TGtkWindow::StateThunk(GtkWidget*, GdkEventWindowState* event, gpointer data)
{
    auto* self = static_cast<TGtkWindow*>(data);
    // Only changes of the iconified bit matter here; other state changes from the window manager
    // are ignored.
    if (!(event->changed_mask & GDK_WINDOW_STATE_ICONIFIED)) {
        return FALSE;
    }
    // This mirrors SetState for a minimise done by the window manager, but does not iconify again.
    if (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) {
        if (self->FState != TWindowState::Minimized) {
            self->FStateBeforeMinimize = self->FState;
            self->FState = TWindowState::Minimized;
        }
        self->HideOwnedWindows(true);
    } else if (self->FState == TWindowState::Minimized) {
        self->FState = self->FStateBeforeMinimize;
        self->HideOwnedWindows(false);
    }
    return FALSE;
}

// --- timers, posted messages, closing ------------------------------------------------

gboolean TGtkWindow::TimerThunk(gpointer data)
{
    auto* timer = static_cast<TTimer*>(data);
    TGtkWindow* self = timer->Window;
    const std::uintptr_t id = timer->Id;
    // Compared below: if the handler killed this id and set it again, the old source stops and the
    // new one goes on.
    const guint source = g_source_get_id(g_main_current_source());
    const TLifetime::TWatch lifetime = self->Lifetime();
    self->FNet.Run([self, id] { self->FEvents.OnTimer(id); });
    if (!lifetime.Alive()) {
        return G_SOURCE_REMOVE;
    }
    auto found = self->FTimers.find(id);
    return found != self->FTimers.end() && found->second == source ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

void TGtkWindow::SetTimer(std::uintptr_t id, unsigned milliseconds)
{
    // Setting an id that is already running replaces its timer.
    KillTimer(id);
    if (!FWindow) {
        return;
    }
    auto timer = std::make_unique<TTimer>(TTimer{this, id});
    // Like WM_TIMER, an expiry comes after input and posted messages that are waiting.
    FTimers[id] = g_timeout_add_full(G_PRIORITY_DEFAULT + 1, std::max(1u, milliseconds), TimerThunk, timer.release(),
                                     [](gpointer data) { std::unique_ptr<TTimer> owned(static_cast<TTimer*>(data)); });
}

void TGtkWindow::KillTimer(std::uintptr_t id)
{
    auto found = FTimers.find(id);
    if (found == FTimers.end()) {
        return;
    }
    const guint source = found->second;
    // Erased first, so TimerThunk's lookup fails and it also returns G_SOURCE_REMOVE.
    FTimers.erase(found);
    // Removing the timer from inside its own expiry is allowed; the source is gone afterwards.
    if (GSource* running = g_main_current_source(); running && g_source_get_id(running) == source) {
        g_source_destroy(running);
        return;
    }
    g_source_remove(source);
}

void TGtkWindow::PostRequest(TWindowRequest request)
{
    if (!FWindow) {
        return;
    }
    const TLifetime::TWatch lifetime = Lifetime();
    // The request is checked again when it runs, so one posted before the window closed or was
    // destroyed is dropped.
    PostToMainLoop([this, lifetime, request] {
        if (!lifetime.Alive() || !FWindow) {
            return;
        }
        FNet.Run([&] { FEvents.OnPostedRequest(request); });
    });
}

void TGtkWindow::Close()
{
    if (!FWindow) {
        return;
    }
    const TLifetime::TWatch lifetime = Lifetime();
    // An error in the close handler keeps the window, as a refused close would.
    const bool closing = FNet.Answer(
        [this] {
            FEvents.OnClose();
            return true;
        },
        false);
    if (!lifetime.Alive() || !closing) {
        return;
    }
    // The object survives the close; every later call returns early because FWindow is empty.
    DestroyNative();
}

std::unique_ptr<IWindow> TGtkWindowFactory::NewWindow(const TWindowParams& params, IWindowEvents& events)
{
    if (!gdk_display_get_default()) {
        const char* name = g_getenv("DISPLAY");
        // Without a display no window can be made, so this fails loudly and names the DISPLAY
        // variable.
        throw std::runtime_error(std::string("cannot open display: ") + (name ? name : ""));
    }
    return std::make_unique<TGtkWindow>(params, events, FPictures, FScreen, FNet);
}
