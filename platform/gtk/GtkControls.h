// Pictures and labels of a window: drawing areas placed on the window's layout.
#pragma once

#include <gtk/gtk.h>

#include "common/EventNet.h"
#include "platform/IWindow.h"
#include "platform/gtk/GObjectOwner.h"
#include "platform/gtk/GtkPictures.h"

// What a control needs of the window it sits on.
class IGtkControlHost {
public:
    virtual ~IGtkControlHost() = default;
    // Puts the widget on the window's surface at the client rectangle (first
    // call) or moves and re-sizes it there.
    virtual void PlaceChild(GtkWidget* child, const TRect& bounds) = 0;
    // A child changed its bounds or visibility (the input shape follows).
    virtual void ChildrenChanged() = 0;
    // The window's net, which the controls' events pass through.
    virtual const TEventNet& Net() const = 0;
};

// Common part: one drawing area with mouse events.
class TGtkControl {
public:
    TGtkControl(IGtkControlHost& host, const TControlEvents& events, TCursor cursor, bool enabled);
    virtual ~TGtkControl();
    TGtkControl(const TGtkControl&) = delete;
    TGtkControl& operator=(const TGtkControl&) = delete;

    GtkWidget* Widget() const { return FArea.get(); }
    TRect ControlBounds() const { return FBounds; }
    bool ControlVisible() const { return FVisible; }
    void PlaceAt(const TRect& bounds);
    void ShowControl(bool visible);

protected:
    virtual void Paint(cairo_t* cr, int width, int height) = 0;

private:
    static gboolean DrawThunk(GtkWidget* widget, cairo_t* cr, gpointer self);
    static gboolean PressThunk(GtkWidget* widget, GdkEventButton* event, gpointer self);
    static gboolean ReleaseThunk(GtkWidget* widget, GdkEventButton* event, gpointer self);
    static gboolean CrossingThunk(GtkWidget* widget, GdkEventCrossing* event, gpointer self);
    static void RealizeThunk(GtkWidget* widget, gpointer self);
    template <typename... Args>
    void Fire(const std::function<void(Args...)>& handler, Args... args) const;

    IGtkControlHost& FHost;
    TGObjectPtr<GtkWidget> FArea;
    TControlEvents FEvents;
    TCursor FCursor;
    TRect FBounds;
    bool FVisible = true;
    int FPressedButton = 0;      // the button whose press started on this control
    bool FDoubleClicked = false; // the current press is the second of a double click
};

class TGtkPicture final : public IPicture, public TGtkControl {
public:
    TGtkPicture(IGtkControlHost& host, TPictureStore& pictures, const TPictureParams& params);
    ~TGtkPicture() override;

    TRect Bounds() const override { return ControlBounds(); }
    void SetBounds(const TRect& bounds) override { PlaceAt(bounds); }
    void SetVisible(bool visible) override { ShowControl(visible); }
    bool Visible() const override { return ControlVisible(); }
    void SetPicture(const std::string& resourceName) override;

private:
    void Paint(cairo_t* cr, int width, int height) override;
    // Takes the drawing of the picture that suits the control's scale factor.
    void Pick(int scaleFactor);
    static void ScaleChangedThunk(GObject* widget, GParamSpec*, gpointer self);

    TPictureStore& FPictures;
    std::string FResource;
    int FScale = 0; // the scale factor the drawing was picked for
    TScaledPicture FPicture;
    TCairoSurfacePtr FSurface;
    bool FAutoSize;
    bool FStretch;
};

class TGtkLabel final : public ILabel, public TGtkControl {
public:
    TGtkLabel(IGtkControlHost& host, const TLabelParams& params);

    TRect Bounds() const override { return ControlBounds(); }
    void SetBounds(const TRect& bounds) override
    {
        FPosition = bounds.TopLeft();
        PlaceAt(bounds);
    }
    void SetVisible(bool visible) override { ShowControl(visible); }
    bool Visible() const override { return ControlVisible(); }
    void SetCaption(const std::wstring& caption) override;
    std::wstring Caption() const override { return FCaption; }
    void SetUnderline(bool underline) override;
    bool Underline() const override { return FUnderline; }
    void SetLeft(int left) override;

private:
    void Paint(cairo_t* cr, int width, int height) override;
    TGObjectPtr<PangoLayout> MakeLayout() const;
    void Relayout();

    std::wstring FCaption;
    std::wstring FFontName;
    int FFontPixelHeight;
    std::uint32_t FColor;
    int FMaxWidth;
    bool FUnderline = false;
    TPoint FPosition;
};
