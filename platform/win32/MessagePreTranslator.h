// A step of the GUI thread's message loop: offered each queued message
// before the message is translated and dispatched.
#pragma once

#include <windows.h>

class IMessagePreTranslator {
public:
    // True when it took the message; the loop then drops it.
    virtual bool PreTranslateMessage(const MSG& message) const = 0;

protected:
    ~IMessagePreTranslator() = default;
};
