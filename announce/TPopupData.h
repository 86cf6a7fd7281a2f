// The announcement a fetch of the feed selected.
#pragma once

#include <cstdint>
#include <string>

struct TPopupData {
    std::wstring PopupUrl;       // address of the announcement page
    std::int32_t PopupId = 0;    // recorded in the history once shown
    std::int32_t PopupDelay = 0; // ms: > 0 that delay, 0 no automatic close, < 0 the window's default
    std::int32_t PopupWidth = 0; // given by the feed; the window keeps its own size
    std::int32_t PopupHeight = 0;
};
