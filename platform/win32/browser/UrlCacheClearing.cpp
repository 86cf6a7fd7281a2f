#include "platform/win32/browser/UrlCacheClearing.h"

#include <stdexcept>
#include <thread>

#include "common/FloatingPoint.h"
#include "platform/win32/browser/UrlCache.h"

namespace {

constexpr UINT WmCacheCleared = WM_APP + 1;
constexpr wchar_t ClearingClass[] = L"TZvUrlCacheClearing";

} // namespace

TUrlCacheClearing::TUrlCacheClearing()
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &TUrlCacheClearing::WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = ClearingClass;
    RegisterClassExW(&windowClass); // fails harmlessly once the class is there
    FWindow.Reset(CreateWindowExW(0, ClearingClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr));
    if (!FWindow)
        throw std::runtime_error("the cache clearing's window cannot be created");
    SetWindowLongPtrW(FWindow.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TUrlCacheClearing::~TUrlCacheClearing()
{
    // A helper that ends later posts to a window that is gone: nothing runs.
    SetWindowLongPtrW(FWindow.Get(), GWLP_USERDATA, 0);
}

void TUrlCacheClearing::Start(std::function<void()> done)
{
    const std::uint64_t ticket = FNextTicket++;
    FPending.emplace(ticket, std::move(done));
    // The helper holds nothing of this object but the window's handle.
    std::thread([window = FWindow.Get(), ticket] {
        ApplyDefaultFloatingPoint();
        ClearUrlCache();
        PostMessageW(window, WmCacheCleared, static_cast<WPARAM>(ticket), 0);
    }).detach();
}

void TUrlCacheClearing::Finished(std::uint64_t ticket)
{
    const auto found = FPending.find(ticket);
    if (found == FPending.end())
        return;
    const std::function<void()> done = std::move(found->second);
    FPending.erase(found);
    if (done)
        done();
}

LRESULT CALLBACK TUrlCacheClearing::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    if (message == WmCacheCleared) {
        if (auto* self = reinterpret_cast<TUrlCacheClearing*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
            try {
                self->Finished(static_cast<std::uint64_t>(wParam));
            } catch (...) {
                // The completions run their own error handling; nothing leaves a window procedure.
            }
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
