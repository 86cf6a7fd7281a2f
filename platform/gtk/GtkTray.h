// Tray icons as GtkStatusIcons (embedded by any XEmbed system tray).
#pragma once

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <utility>

#include "platform/ITray.h"
#include "platform/IWindow.h"
#include "platform/gtk/GObjectOwner.h"

class TPictureStore;

class TGtkTray final : public ITray {
public:
    explicit TGtkTray(TPictureStore& pictures);
    ~TGtkTray() override;

    bool Add(IWindow& owner, const TTrayIconRecord& record) override;
    bool Remove(IWindow& owner, std::uint32_t id) override;
    bool HostAvailable() const override;

private:
    struct TIcon;
    static gboolean PressThunk(GObject* icon, GdkEventButton* event, gpointer data);

    TPictureStore& FPictures;
    std::map<std::pair<TNativeHandle, std::uint32_t>, std::unique_ptr<TIcon>> FIcons;
};
