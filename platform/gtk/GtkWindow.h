// IWindow over an undecorated GtkWindow with a GtkLayout for its controls.
#pragma once

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <vector>

#include "common/EventNet.h"
#include "platform/IWindow.h"
#include "platform/gtk/GObjectOwner.h"
#include "platform/gtk/GtkControls.h"
#include "platform/gtk/GtkLayeredSurface.h"
#include "platform/gtk/Lifetime.h"

class TPictureStore;
class IScreen;

class TGtkWindow final : public IWindow, private IGtkControlHost {
public:
    TGtkWindow(const TWindowParams& params, IWindowEvents& events, TPictureStore& pictures, const IScreen& screen,
               TEventNet net);
    ~TGtkWindow() override;

    // The backend's own view of the window.
    GtkWidget* NativeWindow() const { return FWindow.get(); } // null once destroyed
    IWindowEvents& Events() { return FEvents; }
    TLifetime::TWatch Lifetime() const { return FLifetime.Watch(); }
    // Puts a child widget (a browser) on the window's surface at the client rectangle.
    void PlaceWidget(GtkWidget* child, const TRect& bounds)
    {
        PlaceChild(child, bounds);
        ChildrenChanged();
    }

    TNativeHandle Handle() const override;

    TRect Bounds() const override { return FBounds; }
    void SetBounds(const TRect& bounds) override;
    TSize ClientSize() const override { return {FBounds.Width(), FBounds.Height()}; }
    void MoveTo(TPoint topLeft) override;
    void PlaceTopmost(TPoint topLeft, TTopmostPlacement placement) override;

    void Show() override;
    void Hide() override;
    bool Visible() const override { return FVisible; }
    void RawShow(TRawShow command) override;
    bool NativeVisible() const override;

    TWindowState State() const override { return FState; }
    void SetState(TWindowState state) override;

    void SetCaption(const std::wstring& caption) override;
    std::wstring Caption() const override { return FCaption; }
    void SetIconFromApplication() override;

    TWindowTraits Traits() const override { return FTraits; }
    void SetTraits(const TWindowTraits& traits) override;

    bool SetLayeredPicture(std::span<const std::uint8_t> png, int constantAlpha) override;
    bool SetLayeredPictureResource(const IResources& resources, const std::string& name, int constantAlpha) override;
    // The layered picture with its twin twice as dense (may be empty): the
    // size and the part that takes input stay those of the 1x drawing.
    bool SetLayeredPictures(const TPictureDrawings& drawings, int constantAlpha);
    // The density of the layered drawing the last paint used (1 before any).
    int LayeredDensity() const { return FLayered.PaintedDensity(); }

    void DefaultSysCommand(TSysCommand command) override;
    void SendSysCommand(TSysCommand command) override;

    void SetForeground() override;
    void Activate() override;

    void SetTimer(std::uintptr_t id, unsigned milliseconds) override;
    void KillTimer(std::uintptr_t id) override;
    void PostRequest(TWindowRequest request) override;
    void Close() override;
    TPoint ClientToScreen(TPoint client) const override;

    IPicture* AddPicture(const TPictureParams& params) override;
    ILabel* AddLabel(const TLabelParams& params) override;

private:
    // IGtkControlHost
    void PlaceChild(GtkWidget* child, const TRect& bounds) override;
    void ChildrenChanged() override;
    const TEventNet& Net() const override { return FNet; }

    // Whether a change of bounds runs the window's move and resize events.
    enum class TBoundsNotice { Quiet, Notify };
    void ApplyBounds(const TRect& bounds, TBoundsNotice notice);
    // Tells the logic that the window moved or changed its size.
    void BoundsChanged(const TRect& old, const TRect& now);
    void ShowNative(bool activate);
    void MapNative();
    void DestroyNative();
    void HideOwnedWindows(bool hide);
    static gboolean DeleteThunk(GtkWidget* widget, GdkEvent* event, gpointer self);
    static gboolean ConfigureThunk(GtkWidget* widget, GdkEventConfigure* event, gpointer self);
    static gboolean StateThunk(GtkWidget* widget, GdkEventWindowState* event, gpointer self);
    static void UnmapThunk(GtkWidget* widget, gpointer self);
    struct TTimer;
    static gboolean TimerThunk(gpointer timer);

    // The look and the input shape (GtkWindowShape.cpp).
    bool WantsRgba() const;
    void ApplyShape();
    static gboolean DrawThunk(GtkWidget* widget, cairo_t* cr, gpointer self);
    static void ScreenChangedThunk(GtkWidget* widget, GdkScreen* previous, gpointer self);
    static void ScaleChangedThunk(GObject* window, GParamSpec*, gpointer self);

    // System commands and moves (GtkWindowMoves.cpp).
    void StartMoveOrResize(bool move, GdkWindowEdge edge);
    static gboolean PressThunk(GtkWidget* widget, GdkEventButton* event, gpointer self);

    IWindowEvents& FEvents;
    TEventNet FNet;
    TPictureStore& FPictures;
    const IScreen& FScreen;
    TGObjectPtr<GtkWidget> FWindow;
    GtkWidget* FLayout = nullptr; // owned by FWindow
    std::vector<std::unique_ptr<IControl>> FControls;
    struct TChild {
        TGObjectPtr<GtkWidget> Widget; // kept valid while the window knows it
        TRect Bounds;
    };
    std::map<GtkWidget*, TChild> FChildren; // children placed on the layout
    TNativeHandle FHandle = 0;
    bool FOwned = false;
    std::map<std::uintptr_t, guint> FTimers;

    std::wstring FCaption;
    TRect FBounds;
    TRect FRestoreBounds;
    TWindowState FState = TWindowState::Normal;
    TWindowState FStateBeforeMinimize = TWindowState::Normal;
    TWindowTraits FTraits;
    std::uint32_t FColor;
    bool FColorKey;
    bool FVisible = false;
    bool FShapePending = false;
    bool FWithdrawn = false;  // unmapped by a hide since its last show
    TLayeredSurface FLayered; // the layered picture, when the window has one
    TLifetime FLifetime;
};

class TGtkWindowFactory final : public IWindowFactory {
public:
    TGtkWindowFactory(TPictureStore& pictures, const IScreen& screen, TEventNet net)
        : FPictures(pictures), FScreen(screen), FNet(net)
    {}
    std::unique_ptr<IWindow> NewWindow(const TWindowParams& params, IWindowEvents& events) override;

private:
    TPictureStore& FPictures;
    const IScreen& FScreen;
    TEventNet FNet;
};
