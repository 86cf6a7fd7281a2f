// The application object: title, start-up show command and the GUI thread's
// message loop.
#pragma once

#include <functional>
#include <string>

#include "platform/IWindow.h"

// How the starter asked the main window to be shown.
enum class TStartShow { Normal, Maximized, MinimizedNoActivate };

class IApplication {
public:
    virtual ~IApplication() = default;
    virtual void SetTitle(const std::wstring& title) = 0;
    virtual std::wstring Title() const = 0;
    virtual TStartShow StartShow() const = 0;
    // Runs the loop until Terminate; first shows the main window (if any) with
    // the starter's show command, through IWindow::Show (so OnShow runs).
    virtual void Run(IWindow* mainWindow) = 0;
    // Ends the loop once control returns to it.
    virtual void Terminate() = 0;
    virtual bool Terminated() const = 0;
};
