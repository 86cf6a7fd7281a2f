// The announcement window as the worker sees it. Created, used and destroyed
// on the GUI thread only.
#pragma once

#include <cstdint>
#include <string>

class IPopupWindow {
public:
    virtual ~IPopupWindow() = default;
    // Hands the window its announcement: it starts loading the page parked
    // outside the work area, and arms its automatic close.
    virtual void InitPopupParam(const std::wstring& APopupUrl, std::int32_t APopupId, std::int32_t ADelay,
                                std::int32_t AWidth, std::int32_t AHeight) = 0;
};
