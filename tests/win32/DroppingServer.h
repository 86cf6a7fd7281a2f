// A web server on 127.0.0.1 for a page that fails and then keeps loading: it
// drops its first connection without an answer (the load fails) and holds
// every later one open without an answer (the page is still on its way).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class TDroppingServer {
public:
    TDroppingServer();
    ~TDroppingServer();
    TDroppingServer(const TDroppingServer&) = delete;
    TDroppingServer& operator=(const TDroppingServer&) = delete;

    // http://127.0.0.1:<port>/<path>; empty when the server could not start.
    std::wstring Address(const std::wstring& path) const;
    int Connections() const { return FConnections.load(); }
    // Closes the connections it holds: those loads fail too.
    void DropHeld();

private:
    struct TState;
    std::unique_ptr<TState> FState;
    std::atomic<int> FConnections{0};
};
