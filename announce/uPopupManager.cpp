/*
 * Runs the announcement worker on its own detached thread. Execute waits on FCloseEvent, fetches
 * and parses the feed into FPopupData, and has the dispatcher show the window on the GUI thread.
 * MarkEnded then wakes WaitForEnd. Terminate sets FStopRequested before signalling, so a wait ends
 * through the event and a fetch through its keepGoing callback.
 */
#include "announce/uPopupManager.h"

#include <exception>
#include <thread>

#include "announce/FullScreen.h"
#include "announce/PopupFeed.h"
#include "common/FloatingPoint.h"
#include "common/uSettingsFile.h"
#include "platform/IClock.h"
#include "platform/IUiDispatcher.h"

std::shared_ptr<TPopupManager> TPopupManager::Create(TPopupManagerParams params, const std::wstring& IniFileName)
{
    auto manager = std::make_shared<TPopupManager>(TPrivateTag{}, std::move(params), IniFileName);
    // The thread keeps its own share; the worker goes when the thread has
    // ended and the caller has let go.
    std::thread([self = manager] {
        ApplyDefaultFloatingPoint();
        try {
            self->Execute();
        } catch (...) {
            // An error ends the worker without a message.
        }
        // Reached after an exception too, so WaitForEnd is woken however Execute ended.
        self->MarkEnded();
    }).detach();
    return manager;
}

TPopupManager::TPopupManager(TPrivateTag, TPopupManagerParams params, const std::wstring& IniFileName)
    : FParams(std::move(params)), FIniFileName(IniFileName)
{
    ClearPopupData();
}

TPopupManager::~TPopupManager() = default;

void TPopupManager::Terminate()
{
    // Set before the signal so that a fetch already running sees it at its next keepGoing
    // question.
    FStopRequested = true;
    FCloseEvent.Signal();
}

bool TPopupManager::Ended() const
{
    std::lock_guard lock(FEndMutex);
    return FEnded;
}

bool TPopupManager::WaitForEnd(std::chrono::milliseconds limit)
{
    bool ended = false;
    const auto wait = [&] {
        std::unique_lock lock(FEndMutex);
        ended = FEndCondition.wait_for(lock, limit, [this] { return FEnded; });
    };
    // On the GUI thread a plain wait would block the Synchronize that frees the window, and the
    // wait would then run to its limit.
    if (FParams.Dispatcher && FParams.Dispatcher->IsGuiThread())
        FParams.Dispatcher->RunWhilePumping(wait);
    else
        wait();
    return ended;
}

void TPopupManager::MarkEnded()
{
    {
        std::lock_guard lock(FEndMutex);
        FEnded = true;
    }
    FEndCondition.notify_all();
}

void TPopupManager::Execute()
{
    // A disabled worker ends at once without calling the dispatcher.
    if (!FParams.Enabled)
        return;
    for (;;) {
        const auto period = FIsFirstRun ? FParams.Schedule.FirstWait : FParams.Schedule.LaterWait;
        // The first wait is FirstWait (5 s by default) and every later one LaterWait (50 s), each
        // counted from the end of the previous round.
        const bool stopRequested = FCloseEvent.WaitFor(period);
        FIsFirstRun = false;
        if (stopRequested)
            break;
        const bool fetched = FetchPopupData();
        if (FStopRequested)
            break; // a fetch the stop request cut short shows nothing
        if (!fetched)
            continue;
        try {
            FParams.Dispatcher->Synchronize([this] { ShowPopupWindow(); });
        } catch (...) {
            break; // a failed show ends the worker; its window is still freed
        }
    }
    FParams.Dispatcher->Synchronize([this] { FreePopupWindow(); });
}

void TPopupManager::ClearPopupData()
{
    FPopupData = TPopupData{};
}

bool TPopupManager::FetchPopupData()
{
    try {
        const auto feed = FParams.FetchFeed(FParams.FeedUrl, [this] { return !FStopRequested; });
        // Any exception from the fetch or the parse counts as no announcement; the loop tries
        // again after the next wait.
        return feed && ParsePopupXml(*feed);
    } catch (...) {
        return false;
    }
}

bool TPopupManager::ParsePopupXml(const std::vector<std::uint8_t>& feed)
{
    ClearPopupData();
    const TTimeOfDay now = FParams.Clock->LocalNow();
    return SelectPopupFromFeed(
        *FParams.Xml, std::span<const std::uint8_t>(feed), now,
        [this](std::int32_t id) { return IsPopupInHistory(*FParams.Profile, FIniFileName, id); }, FPopupData);
}

void TPopupManager::ShowPopupWindow()
{
    // Under a full-screen window the selected announcement is dropped, and the next round selects
    // again.
    if (IsForegroundFullScreen(*FParams.Screen))
        return;
    // The previous window is destroyed before the new one is made, so at most one exists.
    FFormWebPopup.reset();
    FFormWebPopup = FParams.NewPopupWindow();
    FFormWebPopup->InitPopupParam(FPopupData.PopupUrl, FPopupData.PopupId, FPopupData.PopupDelay, FPopupData.PopupWidth,
                                  FPopupData.PopupHeight);
}

void TPopupManager::FreePopupWindow()
{
    FFormWebPopup.reset();
}
