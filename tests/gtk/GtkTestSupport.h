// Shared by the tests of the GTK backend: the real ports (made once per
// process, only with a display) and a main-loop pump with a time limit.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "backend/EventPump.h"
#include "platform/Ports.h"

class IBrowser;

// The backend's ports, or null when there is no display to run them on.
const TPorts* GtkTestPorts();

// Runs an xdotool command line (arguments separated by spaces) and waits for it.
void XDoTool(const std::string& arguments);

#define ZV_NEED_DISPLAY()                                                                                              \
    const TPorts* ports = GtkTestPorts();                                                                              \
    if (!ports)                                                                                                        \
    GTEST_SKIP() << "no display (the xvfb-run'd entry runs this)"

// A static file server for a folder on the loopback interface (python3 -m
// http.server), so pages have an http:// origin; stopped when destroyed.
class TLocalHttpServer {
public:
    explicit TLocalHttpServer(const std::string& folder);
    ~TLocalHttpServer();
    TLocalHttpServer(const TLocalHttpServer&) = delete;
    TLocalHttpServer& operator=(const TLocalHttpServer&) = delete;
    int Port() const { return FPort; } // 0 when it did not start

private:
    int FPid = -1;
    int FPort = 0;
};

// A loopback port that takes connections and never answers: a resource from
// it holds its page's load event for as long as the test runs.
class TSilentServer {
public:
    TSilentServer();
    ~TSilentServer();
    TSilentServer(const TSilentServer&) = delete;
    TSilentServer& operator=(const TSilentServer&) = delete;
    int Port() const { return FPort; } // 0 when it could not listen

private:
    int FSocket;
    int FPort = 0;
};

// Whether the loading sign is over the view (the overlay's one drawn child).
bool SignShown(const IBrowser& browser);
