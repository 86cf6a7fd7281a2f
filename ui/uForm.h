// The common part of every window class: it owns the native window (through the
// window port) and receives its events.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/IWindow.h"
#include "ui/UiContext.h"

class TForm : public IWindowEvents {
public:
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    IWindow& Window() const { return *FWindow; }

    // System commands a window does not take itself get the default handling.
    void OnSysCommand(TSysCommand command) override;

protected:
    TForm(const TUiContext& context, const TWindowParams& params);
    ~TForm() override;

    // Runs a handler the framework's way: an error ends the handler, is shown
    // in the default error box, and the window lives on (the same net that
    // every native event passes through in the backends).
    void RunHandler(const std::function<void()>& handler);

    const TPorts& Ports() const { return FContext.Ports; }

    // The common part of a window's handling of the to-tray system command:
    // any other command gets the default handling, and where no tray host
    // could bring a hidden window back the window is minimised instead. True
    // when the command was dealt with here and the window stays out of the tray.
    bool SysCommandHandledOutsideTray(TSysCommand command);

    const TUiContext& FContext;
    std::unique_ptr<IWindow> FWindow;
};
