// The one place where an error raised by a handler stops.
//
// Native events (a window message, a GTK signal, a timer, a step posted to the
// GUI thread, a browser event) enter the logic through a backend's event
// source; an error that unwinds out of a handler there would pass through the
// toolkit's own frames and end the process. Each such entry runs its handler
// through a net: the error ends that handler, is shown in the framework's
// default error box, and the program runs on.
#pragma once

#include <functional>
#include <utility>

class IDialogs;

class TEventNet {
public:
    explicit TEventNet(IDialogs& dialogs) : FDialogs(&dialogs) {}

    // Runs the handler; an error it raises is reported.
    template <typename Handler>
    void Run(Handler&& handler) const noexcept
    {
        try {
            std::forward<Handler>(handler)();
        } catch (...) {
            ReportCurrent();
        }
    }

    // Runs a handler that answers the event; after an error the answer is
    // the given fallback (what the event source takes as "not handled").
    template <typename Handler, typename Result>
    Result Answer(Handler&& handler, Result fallback) const noexcept
    {
        try {
            return std::forward<Handler>(handler)();
        } catch (...) {
            ReportCurrent();
            return fallback;
        }
    }

    // The handler, made to run through this net wherever it is called from
    // (an empty handler stays empty).
    std::function<void()> Wrap(std::function<void()> handler) const
    {
        if (!handler) {
            return {};
        }
        return [net = *this, handler = std::move(handler)] { net.Run(handler); };
    }

private:
    // Shows the error being handled: its message when it is a standard
    // exception, a fixed text otherwise. Called inside a catch block only.
    void ReportCurrent() const noexcept;

    IDialogs* FDialogs;
};
