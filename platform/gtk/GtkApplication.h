// The application: title, main loop, and the hook for input of the browsers.
#pragma once

#include "platform/IApplication.h"

class TGtkApplication final : public IApplication {
public:
    void SetTitle(const std::wstring& title) override;
    std::wstring Title() const override { return FTitle; }
    TStartShow StartShow() const override { return TStartShow::Normal; }
    void Run(IWindow* mainWindow) override;
    void Terminate() override;
    bool Terminated() const override { return FTerminated; }
    void SetMessageHook(TMessageHook hook) override { FHook = std::move(hook); }

    // Offers an input message to the hook; true when the hook handled it.
    bool OfferMessage(const TQueuedMessage& message);

private:
    std::wstring FTitle;
    bool FTerminated = false;
    bool FRunning = false;
    TMessageHook FHook;
};
