// The sign a view shows in the page's place until the page first paints: the
// launcher's dark blue, a turning gold ring and a line of text.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "platform/gtk/GObjectOwner.h"

class TLoadingSign {
public:
    TLoadingSign();
    ~TLoadingSign();
    TLoadingSign(const TLoadingSign&) = delete;
    TLoadingSign& operator=(const TLoadingSign&) = delete;

    GtkWidget* Widget() const { return FArea.get(); }
    void Show(const std::wstring& text);
    void Hide();
    bool Visible() const { return FVisible; }

private:
    static gboolean DrawThunk(GtkWidget*, cairo_t*, gpointer);
    static gboolean TickThunk(GtkWidget*, GdkFrameClock*, gpointer);
    void Draw(cairo_t* cr, int width, int height);

    TGObjectPtr<GtkWidget> FArea;
    std::string FText;
    bool FVisible = false;
    guint FTick = 0;
    gint64 FStarted = 0;
    gint64 FLastTurn = 0; // frame time of the ring's last turn
};
