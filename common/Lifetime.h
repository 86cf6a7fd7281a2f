// Whether an object still exists, for code that outlives a call into it.
//
// A handler run from the main loop may destroy the very object that raised it
// (a form closes its window from a click or a timer, a browser's owner
// releases it while a navigation waits for the page's inputs), and a step
// queued on the main loop, or a completion that comes later, may run after its
// object is gone. Such code takes a watch of the object's lifetime before it
// calls out or queues the step, and touches the object afterwards only while
// the watch says it is alive.
#pragma once

#include <memory>

class TLifetime {
public:
    // What a caller or a queued step keeps; copies watch the same object.
    class TWatch {
    public:
        TWatch() = default;
        bool Alive() const { return !FToken.expired(); }

    private:
        friend class TLifetime;
        explicit TWatch(const std::shared_ptr<const bool>& token) : FToken(token) {}
        std::weak_ptr<const bool> FToken;
    };

    TLifetime() = default;
    TLifetime(const TLifetime&) = delete;
    TLifetime& operator=(const TLifetime&) = delete;

    TWatch Watch() const { return TWatch(FToken); }
    // Ends the lifetime before the owner's destructor tears the rest down, so
    // that nothing it sets off during the teardown takes the owner for alive.
    void End() { FToken.reset(); }

private:
    std::shared_ptr<const bool> FToken = std::make_shared<const bool>(true);
};
