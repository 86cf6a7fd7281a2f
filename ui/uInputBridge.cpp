#include "ui/uInputBridge.h"

#include "browser/IBrowser.h"
#include "platform/IScreen.h"
#include "platform/WinConst.h"

namespace {

const std::wstring ScriptDown = L"jjssyyllDown";
const std::wstring ScriptMove = L"jjssyyllMove";
const std::wstring ScriptUp = L"jjssyyllUp";

constexpr std::uint32_t ExtendedKeyBit = 0x1000000;

} // namespace

bool TInputBridge::PassesKeyFilter(std::uint32_t wParam, std::uint32_t lParam) const
{
    using namespace WinConst;
    if (wParam == VkBack || wParam == VkTab || wParam == VkReturn)
        return true;
    const bool separateBlockKey =
        wParam == VkLeft || wParam == VkUp || wParam == VkRight || wParam == VkDown || wParam == VkDelete;
    if (separateBlockKey && (lParam & ExtendedKeyBit) != 0)
        return true;
    return FScreen.IsControlKeyDown();
}

void TInputBridge::ApplicationEvents1Message(const TQueuedMessage& message, bool& handled)
{
    using namespace WinConst;
    handled = false;
    if (FBrowser == nullptr || !FBrowser->IsDescendant(message.Window) || FBrowser->Busy())
        return;

    if (message.Message >= WmKeyFirst && message.Message <= WmKeyLast &&
        PassesKeyFilter(message.WParam, message.LParam)) {
        switch (FBrowser->TranslateAccelerator(message)) {
        case TAcceleratorResult::Handled:
            handled = true;
            return;
        case TAcceleratorResult::NotHandled:
            handled = true;
            FBrowser->DispatchToPage(message);
            return;
        case TAcceleratorResult::Unavailable:
            return;
        }
        return;
    }

    const auto x = static_cast<std::int32_t>(message.LParam & 0xFFFFu);
    const auto y = static_cast<std::int32_t>((message.LParam >> 16) & 0xFFFFu);
    if (message.Message == WmRButtonDown) {
        FRightMouseDown = true;
        CallPageScript(ScriptDown, x, y);
        handled = true;
    } else if (message.Message == WmMouseMove && FRightMouseDown) {
        CallPageScript(ScriptMove, x, y);
        handled = true;
    } else if (message.Message == WmRButtonUp) {
        FRightMouseDown = false;
        CallPageScript(ScriptUp, x, y);
        handled = true;
    }
}

bool TInputBridge::CallPageScript(const std::wstring& name, std::int32_t x, std::int32_t y)
{
    try {
        return FBrowser != nullptr && FBrowser->CallScriptFunction(name, x, y);
    } catch (...) {
        return false;
    }
}
