// HTTP GET into memory. A session keeps its cookies between its requests.
// Redirections are never followed: a 3xx answer is a failure, as is any
// answer outside 2xx and any connection or transfer error.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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

// What tells one version of a file on the server from another, as an answer
// names it (empty: not named).
struct THttpValidators {
    std::wstring ETag;         // the ETag header, as sent
    std::wstring LastModified; // the Last-Modified header, as sent
};

struct THttpResult {
    bool Ok = false;                // a 2xx answer whose whole body arrived within the limits
    int Status = 0;                 // HTTP status, 0 when none arrived
    std::vector<std::uint8_t> Body; // empty unless Ok
    std::wstring Error;             // why it failed, for logs and messages
    // Once the answer's headers arrived, whatever its status: its validators
    // and the length it announced (none: it announced none).
    THttpValidators Validators = {};
    std::optional<std::uint64_t> AnnouncedLength = std::nullopt;
};

// Follows a request as it goes, on the requesting thread: told the bytes of
// the body received so far and the length the answer announced (0: none)
// as bytes arrive, and at least about once a second while none do.
// Returning false cancels the request, which then fails ("cancelled").
using THttpWatch = std::function<bool(std::uint64_t received, std::uint64_t announced)>;

class IHttpSession {
public:
    virtual ~IHttpSession() = default;
    // GET with the headers Accept "text/html, */*" and User-Agent
    // "Mozilla/3.0 (compatible; Indy Library)"; the system's proxy
    // settings apply. Blocks the calling thread.
    virtual THttpResult Get(const std::wstring& url, const THttpLimits& limits, const THttpWatch& watch) = 0;
    THttpResult Get(const std::wstring& url, const THttpLimits& limits) { return Get(url, limits, {}); }
    // Get, made conditional on the file having changed since an answer that
    // named known: If-None-Match with its ETag, If-Modified-Since with its
    // Last-Modified (each only when named). An unchanged file answers 304
    // (a failure with that status). A session that cannot ask so makes a
    // plain Get.
    virtual THttpResult GetIfChanged(const std::wstring& url, const THttpLimits& limits, const THttpValidators& known)
    {
        (void)known;
        return Get(url, limits, {});
    }
};

class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    virtual std::unique_ptr<IHttpSession> NewSession() = 0;
};
