// Popup menus built at each Popup from their items (hidden items are left out).
#pragma once

#include "platform/IMenu.h"

class IUiDispatcher;

class TWin32MenuFactory final : public IMenuFactory {
public:
    explicit TWin32MenuFactory(IUiDispatcher& dispatcher) : FDispatcher(dispatcher) {}
    std::unique_ptr<IPopupMenu> NewPopupMenu(IWindow& owner, std::vector<TMenuItem> items,
                                             std::function<void(int id)> onCommand) override;

private:
    IUiDispatcher& FDispatcher;
};
