/*
 * Builds a popup manager from the UI context's ports and the given settings and wraps it in an
 * IPopupWorker handle. Destroying the handle stops the manager and waits up to the manager's own
 * limit for it to end.
 */
#include "ui/PopupWorker.h"

#include <functional>

#include "announce/FeedFetch.h"
#include "announce/uPopupManager.h"
#include "common/uPublicUnit.h"
#include "ui/uFormWebPopup.h"

namespace {

class TPopupWorkerHandle final : public IPopupWorker {
public:
    explicit TPopupWorkerHandle(std::shared_ptr<TPopupManager> manager) : FManager(std::move(manager)) {}
    ~TPopupWorkerHandle() override
    {
        // Terminate comes before the wait, so the manager is already asked to stop when the
        // bounded wait begins.
        FManager->Terminate();
        // The stop request also stops a fetch in progress: the wait is short.
        FManager->WaitForEnd(TPopupManager::EndWaitLimit);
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
    // The fetch lambda holds its own copy of the HTTP port pointer.
    params.FetchFeed = [http = ports.Http](const std::wstring& url, const std::function<bool()>& keepGoing) {
        return FetchFeed(*http, url, keepGoing);
    };
    // The window factory captures context by reference, so context must outlive the manager and
    // every popup it makes.
    params.NewPopupWindow = [&context] { return std::make_unique<TFormWebPopup>(context); };
    return std::make_unique<TPopupWorkerHandle>(TPopupManager::Create(std::move(params), GetSettingsFilePath(ports)));
}
