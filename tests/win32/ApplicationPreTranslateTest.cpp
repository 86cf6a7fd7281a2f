// The loop's backend step before translation.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/Win32Application.h"

namespace {

// Records the key messages that reach the window, in the vector its user data points to.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The user data is set only after the window is created, so it is null at first and keys that
    // arrive during creation are not recorded.
    auto* delivered = reinterpret_cast<std::vector<UINT>*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (delivered && message >= WM_KEYFIRST && message <= WM_KEYLAST)
        delivered->push_back(message);
    return DefWindowProcW(window, message, wParam, lParam);
}

// A browser's step that takes Tab only, recording each key it is offered.
class TTabTaker final : public IMessagePreTranslator {
public:
    explicit TTabTaker(std::vector<WPARAM>& offered) : FOffered(offered) {}
    // Only key-downs are offered and recorded; returning true for Tab tells the application that
    // the browser took the message.
    bool PreTranslateMessage(const MSG& message) const override
    {
        if (message.message != WM_KEYDOWN)
            return false;
        FOffered.push_back(message.wParam);
        return message.wParam == VK_TAB;
    }

private:
    std::vector<WPARAM>& FOffered;
};

TEST(ApplicationPreTranslate, MessagesItTakesAreNeitherTranslatedNorDispatched)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"ZvPreTranslateTest";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"ZvPreTranslateTest", L"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    std::vector<UINT> delivered;
    // From here on RecordingProc appends each delivered key message to this vector.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&delivered));

    TWin32Application application;
    std::vector<WPARAM> offered;
    const TTabTaker tabTaker(offered);
    application.SetPreTranslator(&tabTaker);

    struct TCase {
        const char* Name;
        WPARAM Key;
        std::size_t Offered;
        std::vector<UINT> Delivered;
    };
    // Tab is offered once and taken, so nothing reaches the window; 'A' is offered once and left,
    // so it is translated into WM_CHAR and the window gets WM_KEYDOWN, then WM_CHAR.
    const TCase cases[] = {
        {"taken by the browser", VK_TAB, 1, {}},
        {"left by the browser: translated and dispatched", 'A', 1, {WM_KEYDOWN, WM_CHAR}},
    };
    for (const TCase& c : cases) {
        offered.clear();
        delivered.clear();
        // The posted key-down waits in the thread's queue until ProcessMessages runs the
        // pre-translator, translation and dispatch on it.
        PostMessageW(window, WM_KEYDOWN, c.Key, 0);
        application.ProcessMessages();
        EXPECT_EQ(offered.size(), c.Offered) << c.Name;
        EXPECT_EQ(delivered, c.Delivered) << c.Name;
    }
    DestroyWindow(window);
}

} // namespace
