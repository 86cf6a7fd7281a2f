#include "ui/PopupWorker.h"

#include <chrono>

#include "announce/FeedFetch.h"
#include "announce/uPopupManager.h"
#include "common/uPublicUnit.h"
#include "ui/uFormWebPopup.h"

namespace {

// Longest wait for the worker's thread at the end: a fetch in progress ends
// within the HTTP client's time-outs.
constexpr std::chrono::seconds EndWaitLimit{30};

class TPopupWorkerHandle final : public IPopupWorker {
public:
    explicit TPopupWorkerHandle(std::shared_ptr<TPopupManager> manager) : FManager(std::move(manager)) {}
    ~TPopupWorkerHandle() override
    {
        FManager->Terminate();
        FManager->WaitForEnd(EndWaitLimit);
    }
    void Terminate() override { FManager->Terminate(); }

private:
    std::shared_ptr<TPopupManager> FManager;
};

} // namespace

std::unique_ptr<IPopupWorker> NewPopupWorker(const TUiContext& context, const TPopupWorkerSettings& settings)
{
    const TPorts& ports = context.Ports;
    TPopupManagerParams params;
    params.Xml = ports.Xml;
    params.Clock = ports.Clock;
    params.Profile = ports.Profile;
    params.Dispatcher = ports.Dispatcher;
    params.Screen = ports.Screen;
    params.Enabled = settings.Enabled;
    params.FeedUrl = settings.FeedUrl;
    params.Schedule = settings.Schedule;
    params.FetchText = [http = ports.Http](const std::wstring& url) { return FetchFeedText(*http, url); };
    params.NewPopupWindow = [&context] { return std::make_unique<TFormWebPopup>(context); };
    return std::make_unique<TPopupWorkerHandle>(TPopupManager::Create(std::move(params), GetSettingsFilePath(ports)));
}
