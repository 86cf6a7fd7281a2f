// What the windows are given when the program starts: the ports and the few
// steps that other subsystems supply.
#pragma once

#include <functional>
#include <memory>

#include "platform/Ports.h"

class IWindow;

// The announcement worker as the background window sees it: it runs from its
// creation until asked to stop. Terminate only signals and returns at once; it
// may be called any number of times, also after the worker has ended.
class IPopupWorker {
public:
    virtual ~IPopupWorker() = default;
    virtual void Terminate() = 0;
};

struct TUiContext {
    TPorts Ports;
    // Creates and starts the announcement worker; may return nothing.
    std::function<std::unique_ptr<IPopupWorker>()> NewPopupWorker;
    // The version check and update hand-over, run while the login window is
    // created (given that window). Returns whether the create step goes on.
    std::function<bool(IWindow& loginWindow)> UpdateStep;
    // The start-up's steps that wait until the player sees the login page
    // (the install step); called on every completed login document, it runs
    // them once.
    std::function<void()> LoginPageUp;
};
