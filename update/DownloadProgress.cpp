/*
 * Keeps the counts in one shared state that the request thread writes and the GUI thread reads.
 * The watch stores the latest counts atomically and posts Show only when none is pending; the
 * cancel button and the watch's answer meet through Cancelled.
 */
#include "update/DownloadProgress.h"

#include <algorithm>
#include <atomic>

#include "common/DecimalText.h"
#include "platform/IApplication.h"
#include "platform/IDialogs.h"
#include "platform/IUiDispatcher.h"

namespace {

// "1.5 MB" (rounded to a tenth, whatever the locale), or "512 KB" below one megabyte.
std::wstring Size(std::uint64_t bytes)
{
    constexpr std::uint64_t Mega = 1024 * 1024;
    // Kilobytes are truncated: 512000 bytes gives "500 KB". Adding half a megabyte rounds to a
    // tenth: 1572864 bytes gives (15728640 + 524288) / 1048576 = 15 tenths, "1.5 MB".
    if (bytes < Mega)
        return DecimalText(bytes / 1024) + L" KB";
    const std::uint64_t tenths = (bytes * 10 + Mega / 2) / Mega;
    return DecimalText(tenths / 10) + L"." + DecimalText(tenths % 10) + L" MB";
}

} // namespace

std::wstring DownloadedText(std::uint64_t received, std::uint64_t announced)
{
    std::wstring text = L"\u5df2\u4e0b\u8f7d " + Size(received); // 已下载
    // Zero means the length is unknown, so only the received count appears.
    if (announced > 0)
        text += L" / " + Size(announced);
    return text;
}

struct TDownloadProgress::TState {
    IUiDispatcher* Dispatcher = nullptr;
    std::unique_ptr<IProgressWindow> Window; // GUI thread only
    std::atomic<std::uint64_t> Received{0};
    std::atomic<std::uint64_t> Announced{0};
    std::atomic<bool> Cancelled{false};
    std::atomic<bool> UpdateQueued{false};

    // On the GUI thread: the window shows the latest count.
    void Show()
    {
        // Clearing the flag before reading means counts written during Show post a new update
        // instead of being lost.
        UpdateQueued = false;
        if (!Window)
            return;
        const std::uint64_t received = Received;
        const std::uint64_t announced = Announced;
        // -1 marks an unknown length; the fraction is capped at 1 when more bytes arrive than
        // announced.
        const double fraction =
            announced > 0 ? std::min(1.0, static_cast<double>(received) / static_cast<double>(announced)) : -1.0;
        Window->SetProgress(fraction, DownloadedText(received, announced));
    }
};

TDownloadProgress::TDownloadProgress(const TPorts& ports, const std::wstring& version)
    : FState(std::make_shared<TState>())
{
    FState->Dispatcher = ports.Dispatcher;
    TProgressParams params;
    params.Caption = ports.Application->Title();
    // 正在下载新版本<version>，请稍候…
    params.Text = L"\u6b63\u5728\u4e0b\u8f7d\u65b0\u7248\u672c" + version + L"\uff0c\u8bf7\u7a0d\u5019\u2026";
    params.CancelText = L"\u53d6\u6d88"; // 取消
    // A weak capture avoids a cycle, since the state owns the window that holds this callback.
    params.Cancel = [weak = std::weak_ptr<TState>(FState)] {
        if (const auto state = weak.lock())
            state->Cancelled = true;
    };
    FState->Window = ports.Dialogs->ShowProgress(params);
    FState->Show();
}

TDownloadProgress::~TDownloadProgress()
{
    // The state may outlive this object through a watch; a later Show finds no window and returns.
    FState->Window.reset();
}

THttpWatch TDownloadProgress::Watch()
{
    return [state = FState](std::uint64_t received, std::uint64_t announced) {
        state->Received = received;
        state->Announced = announced;
        // exchange lets only the caller that flips the flag from false post, so at most one update
        // waits.
        if (!state->UpdateQueued.exchange(true))
            state->Dispatcher->Post([state] { state->Show(); });
        // Returning false once cancelled tells the request to stop.
        return !state->Cancelled;
    };
}

bool TDownloadProgress::Cancelled() const
{
    return FState->Cancelled;
}
