// The application object: title, start-up show command and the GUI thread's
// message loop.
#pragma once

#include <windows.h>

#include <functional>

#include "platform/IApplication.h"
#include "platform/win32/MessagePreTranslator.h"

class TWin32Application final : public IApplication {
public:
    TWin32Application();

    void SetTitle(const std::wstring& title) override { FTitle = title; }
    std::wstring Title() const override { return FTitle; }
    TStartShow StartShow() const override { return FStartShow; }
    void Run(IWindow* mainWindow) override;
    void Terminate() override;
    bool Terminated() const override { return FTerminated; }

    // The backend's own step for each queued message, before translation (the browsers' keys of their pages). The
    // step outlives the loop's runs; null takes it away.
    void SetPreTranslator(const IMessagePreTranslator* step) { FPreTranslator = step; }

    // Handles one message taken from the queue: WM_QUIT ends the loop,
    // anything else is offered to the step, then translated and dispatched.
    void ProcessMessage(const MSG& message);
    // Handles every message waiting in the queue; returns at once when none is.
    void ProcessMessages();

private:
    std::wstring FTitle;
    TStartShow FStartShow = TStartShow::Normal;
    bool FTerminated = false;
    const IMessagePreTranslator* FPreTranslator = nullptr;
};
