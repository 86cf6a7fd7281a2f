// The application: title and main loop.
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

private:
    std::wstring FTitle;
    bool FTerminated = false;
    bool FRunning = false;
};
