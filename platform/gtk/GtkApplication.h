// The application: title and main loop. A request to end (SIGTERM, as at
// log-out, or SIGINT) is taken between events: in the main loop it ends the
// loop as closing the main window does, so the program ends in order; before
// or after it the process ends at once, at a point where no file the program
// writes is half-written.
#pragma once

#include <glib.h>

#include "platform/IApplication.h"

class TGtkApplication final : public IApplication {
public:
    TGtkApplication();
    ~TGtkApplication() override;
    TGtkApplication(const TGtkApplication&) = delete;
    TGtkApplication& operator=(const TGtkApplication&) = delete;

    void SetTitle(const std::wstring& title) override;
    std::wstring Title() const override { return FTitle; }
    TStartShow StartShow() const override { return TStartShow::Normal; }
    void Run(IWindow* mainWindow) override;
    void Terminate() override;
    bool Terminated() const override { return FTerminated; }

private:
    struct TEndRequest {
        TGtkApplication* Application = nullptr;
        int Signal = 0;
        unsigned Source = 0;
    };
    static gboolean EndRequested(gpointer request);

    std::wstring FTitle;
    TEndRequest FEndRequests[2];
    unsigned FEndDeadline = 0; // the latest end of a request taken in the main loop
    bool FTerminated = false;
    bool FRunning = false;
};
