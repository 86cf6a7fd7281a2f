#include "announce/FeedFetch.h"

#include <chrono>

#include "platform/IHttpClient.h"

namespace {

// A read of the answer waits at most this long for the next bytes.
constexpr std::chrono::milliseconds ReadTimeout{10000};
// Far above any real feed; a longer body is refused.
constexpr std::size_t MaxFeedBytes = 4u << 20;

} // namespace

std::optional<std::vector<std::uint8_t>> FetchFeed(IHttpClient& http, const std::wstring& url,
                                                   const TKeepFetching& keepGoing)
{
    if (url.empty())
        return std::nullopt;
    THttpLimits limits;
    limits.StallTimeout = ReadTimeout;
    limits.MaxBodyBytes = MaxFeedBytes;
    const auto session = http.NewSession();
    const THttpWatch watch = [&keepGoing](std::uint64_t, std::uint64_t) { return !keepGoing || keepGoing(); };
    THttpResult result = session->Get(url, limits, watch);
    if (!result.Ok)
        return std::nullopt;
    return std::move(result.Body);
}
