/*
 * Installs the bridge as the browser's pointer handler and turns each event it takes into a call
 * of a page script function.
 */
#include "ui/uInputBridge.h"

namespace {

const std::wstring ScriptDown = L"jjssyyllDown";
const std::wstring ScriptMove = L"jjssyyllMove";
const std::wstring ScriptUp = L"jjssyyllUp";

} // namespace

void TInputBridge::SetBrowser(IBrowser* browser)
{
    // Uninstalling from the old browser stops it calling this bridge; the destructor relies on
    // this through SetBrowser(nullptr).
    if (FBrowser != nullptr)
        FBrowser->SetPointerHandler({});
    FBrowser = browser;
    if (FBrowser != nullptr)
        FBrowser->SetPointerHandler([this](const TPagePointerEvent& event) { return PagePointer(event); });
}

bool TInputBridge::PagePointerOverThePage(const TPagePointerEvent& event)
{
    if (FBrowser == nullptr || FBrowser->Busy())
        return false;
    switch (event.What) {
    case TPageButton::Down:
        // The drag starts even if the script call fails; the event still counts as taken.
        FRightMouseDown = true;
        CallPageScript(ScriptDown, event.At.X, event.At.Y);
        return true;
    case TPageButton::DoubleClick:
        return false;
    case TPageButton::Move:
        CallPageScript(ScriptMove, event.At.X, event.At.Y);
        return true;
    case TPageButton::Up:
        // A release away from the page is not taken and FRightMouseDown stays true, so moves go on
        // reaching the script.
        if (!event.OverPage)
            return false;
        FRightMouseDown = false;
        CallPageScript(ScriptUp, event.At.X, event.At.Y);
        return true;
    }
    return false;
}

bool TInputBridge::CallPageScript(const std::wstring& name, std::int32_t x, std::int32_t y)
{
    try {
        return FBrowser != nullptr && FBrowser->CallScriptFunction(name, x, y);
    } catch (...) {
        return false;
    }
}
