/*
 * Fetches one URL per Get call through a libcurl easy handle that each session owns and reuses, so
 * the cookies it keeps in memory carry from one Get of a session to the next. Get fills a
 * TTransfer on its stack and points both callbacks at it. After curl_easy_perform it reads the
 * flags they set to explain an aborted transfer. OnData caps the body, while OnProgress asks the
 * caller's watch and spots a stall. The client object only makes sure that libcurl's global setup
 * runs once before any session is made.
 */
#include "platform/gtk/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "common/TextUtf8.h"
#include "platform/gtk/PosixFiles.h"

namespace {

using TClock = std::chrono::steady_clock;

struct TEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct TListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// State of one transfer, seen by the callbacks.
struct TTransfer {
    std::vector<std::uint8_t> Body;
    std::size_t MaxBody = 0;
    bool TooLarge = false;
    std::chrono::milliseconds Stall{0};
    TClock::time_point LastProgress = TClock::now();
    curl_off_t LastBytes = 0;
    bool Stalled = false;
    const THttpWatch* Watch = nullptr;
    bool Cancelled = false;
};

// Returning fewer bytes than were handed in makes libcurl end the transfer with a write error;
// with MaxBody 1000 and 900 held, a 200-byte block is refused and TooLarge set.
std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& t = *static_cast<TTransfer*>(user);
    const std::size_t n = size * count;
    if (t.Body.size() + n > t.MaxBody) {
        t.TooLarge = true;
        return 0;   // aborts the transfer
    }
    t.Body.insert(t.Body.end(), data, data + n);
    return n;
}

// Called by libcurl as bytes arrive and about once a second while none do.
int OnProgress(void* user, curl_off_t announced, curl_off_t received, curl_off_t, curl_off_t)
{
    auto& t = *static_cast<TTransfer*>(user);
    // libcurl reports counts as signed values; the watch sees them clamped at zero.
    const auto bytes = [](curl_off_t count) { return static_cast<std::uint64_t>(std::max<curl_off_t>(count, 0)); };
    if (t.Watch && *t.Watch && !(*t.Watch)(bytes(received), bytes(announced))) {
        t.Cancelled = true;
        return 1;   // aborts the transfer
    }
    const auto now = TClock::now();
    // Any change in the received count restarts the stall clock, so Stall measures time since the
    // last new byte, not since the start.
    if (received != t.LastBytes) {
        t.LastBytes = received;
        t.LastProgress = now;
        return 0;
    }
    // A Stall of zero turns this check off.
    if (t.Stall.count() > 0 && now - t.LastProgress > t.Stall) {
        t.Stalled = true;
        return 1;   // aborts the transfer
    }
    return 0;
}

class TCurlSession final : public IHttpSession {
public:
    TCurlSession() : FHandle(curl_easy_init()) {}

    THttpResult Get(const std::wstring& url, const THttpLimits& limits, const THttpWatch& watch) override
    {
        THttpResult result;
        if (!FHandle) {
            result.Error = L"the HTTP client could not be created";
            return result;
        }
        CURL* h = FHandle.get();
        TTransfer transfer;
        transfer.MaxBody = limits.MaxBodyBytes;
        transfer.Stall = limits.StallTimeout;
        transfer.Watch = &watch;
        const std::string address = ToUtf8(url);
        // The header list must stay alive until curl_easy_perform returns, which its scope in Get
        // assures.
        std::unique_ptr<curl_slist, TListDeleter> headers(curl_slist_append(nullptr, "Accept: text/html, */*"));

        curl_easy_setopt(h, CURLOPT_URL, address.c_str());
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        // Only HTTP and HTTPS are allowed and redirects are not followed, so a 3xx answer reaches
        // the status check below and becomes an error such as "HTTP status 302".
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(h, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
        curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");   // cookies in memory, kept by this handle
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.ConnectTimeout.count()));
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.TotalTimeout.count()));
        // libcurl refuses early an answer that announces a larger size; OnData still catches one
        // that announces none.
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.MaxBodyBytes));
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnData);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
        // The progress callback is only called when this is 0.
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        // The proxy settings of the environment, passed on as they are.
        const std::string proxy = Env("http_proxy").value_or(Env("HTTP_PROXY").value_or(""));
        const std::string noProxy = Env("no_proxy").value_or(Env("NO_PROXY").value_or(""));
        curl_easy_setopt(h, CURLOPT_PROXY, proxy.c_str());
        curl_easy_setopt(h, CURLOPT_NOPROXY, noProxy.empty() ? nullptr : noProxy.c_str());

        const CURLcode code = curl_easy_perform(h);
        long status = 0;
        // Read even on failure, so Status carries what the server answered, or 0 when no answer
        // came.
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        result.Status = static_cast<int>(status);
        if (code != CURLE_OK) {
            // The flags are checked in this order; only when no callback aborted does libcurl's
            // own message describe the failure.
            result.Error = transfer.TooLarge   ? L"the answer is too large"
                           : transfer.Stalled   ? L"the transfer stalled"
                           : transfer.Cancelled ? L"cancelled"
                                              : FromUtf8(curl_easy_strerror(code));
        } else if (status < 200 || status > 299) {
            result.Error = L"HTTP status " + std::to_wstring(status);
        } else {
            // Body is handed over only on a 2xx answer; every error leaves it empty.
            result.Ok = true;
            result.Body = std::move(transfer.Body);
        }
        return result;
    }

private:
    std::unique_ptr<CURL, TEasyDeleter> FHandle;
};

} // namespace

TCurlHttpClient::TCurlHttpClient()
{
    // call_once runs the global init exactly once, even when clients are made on several threads
    // at the same time.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::unique_ptr<IHttpSession> TCurlHttpClient::NewSession()
{
    // A failed curl_easy_init leaves the session without a handle, and its Get then returns an
    // error result.
    return std::make_unique<TCurlSession>();
}
