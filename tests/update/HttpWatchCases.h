// The cases of a request's watch that both HTTP backends pass against the
// loopback server (tests/update/update_server.py): the watch sees the whole
// body arrive, and stops a request whether bytes keep coming or none do.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "common/TextUtf8.h"
#include "platform/IHttpClient.h"

inline void ExpectWatchedRequests(IHttpClient& http, const std::function<std::wstring(const char* path)>& url)
{
    using namespace std::chrono_literals;
    const THttpLimits limits{2s, 20s, 0s, 1024 * 1024};
    struct TCase {
        const char* Path;
        int StopAfterCalls; // the watch says stop on this call; 0: never
        bool Ok;
    };
    const TCase cases[] = {
        {"/exe/good", 0, true},
        {"/trickle", 4, false}, // bytes keep coming
        {"/hang", 2, false},    // nothing comes: the watch is still asked
    };
    for (const auto& c : cases) {
        int calls = 0;
        std::uint64_t lastReceived = 0, lastAnnounced = 0;
        const THttpWatch watch = [&](std::uint64_t received, std::uint64_t announced) {
            EXPECT_GE(received, lastReceived) << c.Path;
            lastReceived = received;
            lastAnnounced = announced;
            return ++calls != c.StopAfterCalls;
        };
        const auto started = std::chrono::steady_clock::now();
        const THttpResult r = http.NewSession()->Get(url(c.Path), limits, watch);
        EXPECT_EQ(r.Ok, c.Ok) << c.Path << ": " << ToUtf8(r.Error);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 4s) << c.Path;
        if (c.Ok) {
            EXPECT_EQ(lastReceived, r.Body.size()) << c.Path;
            EXPECT_EQ(lastAnnounced, r.Body.size()) << c.Path;
        } else {
            EXPECT_EQ(calls, c.StopAfterCalls) << c.Path;
            EXPECT_EQ(r.Error, L"cancelled") << c.Path;
        }
    }
}
