// Tray icons as GtkStatusIcons (embedded by any XEmbed system tray).
#pragma once

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <utility>

#include "common/EventNet.h"
#include "platform/ITray.h"
#include "platform/IWindow.h"
#include "platform/gtk/GObjectOwner.h"

class TPictureStore;

// Keeps one GtkStatusIcon for each pair of owner window and icon id. Add refuses a pair that
// already exists, and Remove hides and drops an icon.
class TGtkTray final : public ITray {
public:
    TGtkTray(TPictureStore& pictures, TEventNet net);
    ~TGtkTray() override;

    bool Add(IWindow& owner, const TTrayIconRecord& record) override;
    bool Remove(IWindow& owner, std::uint32_t id) override;
    bool HostAvailable() const override;

private:
    struct TIcon;
    static gboolean PressThunk(GObject* icon, GdkEventButton* event, gpointer data);

    TPictureStore& FPictures;
    TEventNet FNet;
    // Keyed by the owner's native handle and the record's id. Each TIcon is also the user data of
    // its icon's press handler, so it must outlive that connection.
    std::map<std::pair<TNativeHandle, std::uint32_t>, std::unique_ptr<TIcon>> FIcons;
};
