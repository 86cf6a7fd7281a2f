// The announcement worker: a thread that fetches the announcement feed on a
// fixed schedule, selects the first due announcement not shown before and has
// the GUI thread open the announcement window for it.
//
// The worker is shared between its thread and whoever asked for it: it lives
// until both have let go, so the stop request (Terminate) is harmless at any
// time, also after the thread has ended.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "announce/IPopupWindow.h"
#include "announce/StopEvent.h"
#include "announce/TPopupData.h"

class IClock;
class IProfile;
class IScreen;
class IUiDispatcher;
class IXmlParser;

// The waits of the polling loop.
struct TPopupSchedule {
    std::chrono::milliseconds FirstWait{5000};
    std::chrono::milliseconds LaterWait{50000};
};

// What the worker works with. The ports outlive the worker's thread (see
// TPopupManager::WaitForEnd).
struct TPopupManagerParams {
    IXmlParser* Xml = nullptr;
    IClock* Clock = nullptr;
    IProfile* Profile = nullptr; // the announcement history
    IUiDispatcher* Dispatcher = nullptr;
    IScreen* Screen = nullptr;
    bool Enabled = false;
    std::wstring FeedUrl;
    TPopupSchedule Schedule;
    // The feed body's bytes, or nothing when the request failed in any way.
    // keepGoing is to be asked while the request waits (at least about once
    // a second): false once the worker is asked to stop, and the fetch is
    // then to end without a body.
    std::function<std::optional<std::vector<std::uint8_t>>(const std::wstring& url,
                                                           const std::function<bool()>& keepGoing)>
        FetchFeed;
    // A new, hidden announcement window (GUI thread).
    std::function<std::unique_ptr<IPopupWindow>()> NewPopupWindow;
};

class TPopupManager final {
public:
    // Creates the worker and starts its thread at once.
    static std::shared_ptr<TPopupManager> Create(TPopupManagerParams params, const std::wstring& IniFileName);
    ~TPopupManager();
    TPopupManager(const TPopupManager&) = delete;
    TPopupManager& operator=(const TPopupManager&) = delete;

    // The longest the program's end waits for the worker after its stop
    // request: a wait ends at once, a fetch as soon as the request next asks
    // whether to go on (at least about once a second).
    static constexpr std::chrono::seconds EndWaitLimit{5};

    // The stop request: signals the worker and returns at once. A worker in
    // a wait leaves it at once, one that is fetching stops the request and
    // shows nothing, one that is showing finishes that first. Does nothing
    // harmful after the thread has ended.
    void Terminate();

    // Waits until the thread has ended or the limit ran out; true when it has
    // ended. On the GUI thread the GUI keeps serving its messages meanwhile,
    // so the worker's last steps there can run.
    bool WaitForEnd(std::chrono::milliseconds limit);
    bool Ended() const;

private:
    struct TPrivateTag {};

public:
    TPopupManager(TPrivateTag, TPopupManagerParams params, const std::wstring& IniFileName);

private:
    void Execute();
    void ClearPopupData();
    bool FetchPopupData();
    bool ParsePopupXml(const std::vector<std::uint8_t>& feed);
    void ShowPopupWindow();
    void FreePopupWindow();
    void MarkEnded();

    TPopupManagerParams FParams;
    TPopupData FPopupData;
    bool FIsFirstRun = true;
    TStopEvent FCloseEvent;
    std::atomic<bool> FStopRequested{false}; // stays set: a stop request is final
    std::unique_ptr<IPopupWindow> FFormWebPopup;
    std::wstring FIniFileName;

    mutable std::mutex FEndMutex;
    std::condition_variable FEndCondition;
    bool FEnded = false;
};
