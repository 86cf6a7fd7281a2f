// HTTP GET into memory. A session keeps its cookies between its requests.
// Redirections are never followed: a 3xx answer is a failure, as is any
// answer outside 2xx and any connection or transfer error.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct THttpLimits {
    std::chrono::milliseconds ConnectTimeout{10000};
    // Whole request, from the start to the last byte; zero: no limit.
    std::chrono::milliseconds TotalTimeout{0};
    // Longest time without any new byte of the body; zero: no limit.
    std::chrono::milliseconds StallTimeout{0};
    // A longer body is a failure.
    std::size_t MaxBodyBytes = 64 * 1024;
};

struct THttpResult {
    bool Ok = false;                 // a 2xx answer whose whole body arrived within the limits
    int Status = 0;                  // HTTP status, 0 when none arrived
    std::vector<std::uint8_t> Body;  // empty unless Ok
    std::wstring Error;              // why it failed, for logs and messages
};

class IHttpSession {
public:
    virtual ~IHttpSession() = default;
    // GET with the headers Accept "text/html, */*" and User-Agent
    // "Mozilla/3.0 (compatible; Indy Library)"; the system's proxy
    // settings apply. Blocks the calling thread.
    virtual THttpResult Get(const std::wstring& url, const THttpLimits& limits) = 0;
};

class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    virtual std::unique_ptr<IHttpSession> NewSession() = 0;
};
