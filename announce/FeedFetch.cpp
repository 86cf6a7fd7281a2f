#include "announce/FeedFetch.h"

#include <chrono>
#include <string_view>

#include "common/TextUtf8.h"
#include "platform/IHttpClient.h"

namespace {

// A read of the answer waits at most this long for the next bytes.
constexpr std::chrono::milliseconds ReadTimeout{10000};
// Far above any real feed; a longer body is refused.
constexpr std::size_t MaxFeedBytes = 4u << 20;

} // namespace

std::optional<std::wstring> FetchFeedText(IHttpClient& http, const std::wstring& url)
{
    if (url.empty())
        return std::nullopt;
    THttpLimits limits;
    limits.StallTimeout = ReadTimeout;
    limits.MaxBodyBytes = MaxFeedBytes;
    const auto session = http.NewSession();
    const THttpResult result = session->Get(url, limits);
    if (!result.Ok)
        return std::nullopt;
    std::wstring text = FromUtf8(std::string_view(reinterpret_cast<const char*>(result.Body.data()), result.Body.size()));
    if (!text.empty() && text.front() == L'\uFEFF')
        text.erase(0, 1); // byte-order mark
    return text;
}
