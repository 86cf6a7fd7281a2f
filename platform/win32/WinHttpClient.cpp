#include "platform/win32/WinHttpClient.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <condition_variable>
#include <cwchar>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "common/DecimalText.h"
#include "platform/win32/Handles.h"

namespace {

using TClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How often a waiting request asks its watch whether to go on.
constexpr milliseconds WatchInterval{200};

using THttpHandle = TOwnedHandle<TNullIsNone<HINTERNET, &::WinHttpCloseHandle>>;

// The time limits of one request. Before each step the handle's own
// time-outs are cut to what is left, so that WinHTTP itself gives up a wait
// for bytes after the stall limit and does not wait past the whole-request
// limit; the caller's wait for a step ends at the whole-request limit in any
// case (a server can keep a single step going with a byte now and then).
class TRequestClock {
public:
    explicit TRequestClock(const THttpLimits& limits) : FLimits(limits), FStarted(TClock::now()) {}

    bool Expired() const { return Left() && *Left() <= milliseconds::zero(); }

    // Time left of the whole-request limit; nothing when there is none.
    std::optional<milliseconds> Left() const
    {
        if (FLimits.TotalTimeout.count() <= 0)
            return std::nullopt;
        return FLimits.TotalTimeout - std::chrono::duration_cast<milliseconds>(TClock::now() - FStarted);
    }

    // Sets the waits of the next blocking call on the request handle.
    void Apply(HINTERNET request) const
    {
        const int connect = Cut(FLimits.ConnectTimeout.count() > 0 ? FLimits.ConnectTimeout : milliseconds(60000));
        // Without a stall or whole-request limit, WinHTTP's own defaults stay.
        int wait = -1;
        if (FLimits.StallTimeout.count() > 0)
            wait = Cut(FLimits.StallTimeout);
        else if (Left())
            wait = Cut(*Left());
        ::WinHttpSetTimeouts(request, connect, connect, wait < 0 ? 30000 : wait, wait < 0 ? 30000 : wait);
        // The wait for the answer's headers is an option of its own.
        DWORD response = wait < 0 ? 90000 : static_cast<DWORD>(wait);
        ::WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &response, sizeof response);
    }

private:
    // A wait cut to the time left, at least one millisecond (zero would mean "no limit").
    int Cut(milliseconds wait) const
    {
        if (const auto left = Left())
            wait = std::min(wait, *left);
        return static_cast<int>(std::clamp<long long>(wait.count(), 1, 0x7FFFFFFF));
    }

    THttpLimits FLimits;
    TClock::time_point FStarted;
};

// One request in WinHTTP's asynchronous mode. Each step is started and then
// awaited here, at most for the time left of the whole-request limit; a step
// that outlives it is given up and the request handle closed. Closing does
// not stop a blocked receive under every implementation, so whatever WinHTTP
// may still touch (this state and the read buffer) stays alive until WinHTTP
// reports the handle closed.
class TAsyncRequest {
public:
    enum class TOutcome { Done, Failed, TimedOut, Cancelled };

    // Takes over the request handle.
    explicit TAsyncRequest(HINTERNET request) : FRequest(request)
    {
        if (!FRequest)
            return;
        auto reference = std::make_unique<std::shared_ptr<TState>>(FState);
        FContext = reinterpret_cast<DWORD_PTR>(reference.get());
        if (::WinHttpSetOption(FRequest.Get(), WINHTTP_OPTION_CONTEXT_VALUE, &FContext, sizeof FContext) &&
            ::WinHttpSetStatusCallback(FRequest.Get(), &StatusCallback,
                                       WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES,
                                       0) != WINHTTP_INVALID_STATUS_CALLBACK)
            reference.release(); // WinHTTP's reference, given back with the handle's closing
        else
            FUsable = false;
    }
    TAsyncRequest(const TAsyncRequest&) = delete;
    TAsyncRequest& operator=(const TAsyncRequest&) = delete;

    HINTERNET Get() const { return FRequest.Get(); }
    // The callbacks' context value; sending the request sets it once more.
    DWORD_PTR Context() const { return FContext; }
    bool Usable() const { return FRequest && FUsable; }
    DWORD Error() const { return FError; }
    DWORD Bytes() const { return FBytes; }
    const std::uint8_t* Buffer() const { return FState->Buffer.data(); }
    DWORD BufferSize() const { return static_cast<DWORD>(FState->Buffer.size()); }
    std::uint8_t* WritableBuffer() { return FState->Buffer.data(); }

    // Starts a step (start returns false when it could not) and waits for the
    // completion it reports, for at most limit when there is one; asks
    // keepGoing now and then while it waits.
    TOutcome Run(DWORD completion, std::optional<milliseconds> limit, const std::function<BOOL()>& start,
                 const std::function<bool()>& keepGoing)
    {
        {
            std::lock_guard lock(FState->Lock);
            FState->Awaited = completion;
            FState->Finished = false;
            FState->Error = 0;
            FState->Bytes = 0;
        }
        if (!start()) {
            FError = ::GetLastError();
            return TOutcome::Failed;
        }
        std::unique_lock lock(FState->Lock);
        const auto finished = [this] { return FState->Finished; };
        std::optional<TClock::time_point> deadline;
        if (limit)
            deadline = TClock::now() + std::max(*limit, milliseconds::zero());
        while (!finished()) {
            const auto now = TClock::now();
            if (deadline && now >= *deadline)
                return TOutcome::TimedOut;
            const auto slice = deadline ? std::min<TClock::duration>(*deadline - now, WatchInterval) : WatchInterval;
            if (FState->Changed.wait_for(lock, slice, finished))
                break;
            lock.unlock();
            const bool goOn = keepGoing();
            lock.lock();
            if (!goOn && !finished())
                return TOutcome::Cancelled;
        }
        FError = FState->Error;
        FBytes = FState->Bytes;
        return FError == 0 ? TOutcome::Done : TOutcome::Failed;
    }

private:
    struct TState {
        std::mutex Lock;
        std::condition_variable Changed;
        DWORD Awaited = 0;
        bool Finished = false;
        DWORD Error = 0;
        DWORD Bytes = 0;
        std::vector<std::uint8_t> Buffer = std::vector<std::uint8_t>(65536);
    };

    static void CALLBACK StatusCallback(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length)
    {
        auto* reference = reinterpret_cast<std::shared_ptr<TState>*>(context);
        if (reference == nullptr)
            return;
        if (status == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {
            std::unique_ptr<std::shared_ptr<TState>> last(reference); // WinHTTP is done with the state
            return;
        }
        TState& state = **reference;
        std::lock_guard lock(state.Lock);
        if (status == WINHTTP_CALLBACK_STATUS_REQUEST_ERROR) {
            const DWORD error = static_cast<const WINHTTP_ASYNC_RESULT*>(info)->dwError;
            state.Error = error != 0 ? error : ERROR_WINHTTP_INTERNAL_ERROR;
        } else if (status != state.Awaited) {
            return;
        } else if (status == WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE) {
            state.Bytes = *static_cast<const DWORD*>(info);
        } else if (status == WINHTTP_CALLBACK_STATUS_READ_COMPLETE) {
            state.Bytes = length;
        }
        state.Finished = true;
        state.Changed.notify_all();
    }

    DWORD_PTR FContext = 0;
    std::shared_ptr<TState> FState = std::make_shared<TState>();
    bool FUsable = true;
    DWORD FError = 0;
    DWORD FBytes = 0;
    THttpHandle FRequest; // declared last: closed first
};

std::wstring Failure(const wchar_t* step, DWORD error)
{
    if (error == ERROR_WINHTTP_TIMEOUT || error == WSAETIMEDOUT)
        return std::wstring(step) + L" timed out";
    return std::wstring(step) + L" failed (" + DecimalText(error) + L")";
}

// Host, port and object of an http or https address.
struct TAddress {
    std::wstring Host;
    INTERNET_PORT Port = 0;
    std::wstring Object;
    bool Secure = false;
};

std::optional<TAddress> CrackAddress(const std::wstring& url)
{
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    // Zero lengths with non-zero sizes ask for pointers into url.
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!::WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) ||
        parts.dwHostNameLength == 0)
        return std::nullopt;
    TAddress address;
    address.Host.assign(parts.lpszHostName, parts.dwHostNameLength);
    address.Port = parts.nPort;
    address.Object.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    address.Object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (address.Object.empty())
        address.Object = L"/";
    address.Secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    return address;
}

DWORD StatusOf(HINTERNET request)
{
    DWORD status = 0;
    DWORD size = sizeof status;
    ::WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                          &status, &size, WINHTTP_NO_HEADER_INDEX);
    return status;
}

// The length the answer announces; nothing when it announces none (or an unreadable one).
std::optional<unsigned long long> ContentLengthOf(HINTERNET request)
{
    wchar_t text[32] = {};
    DWORD size = sizeof text;
    if (!::WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, text, &size,
                               WINHTTP_NO_HEADER_INDEX))
        return std::nullopt;
    wchar_t* end = nullptr;
    const unsigned long long length = std::wcstoull(text, &end, 10);
    if (end == text || *end != L'\0')
        return std::nullopt;
    return length;
}

// A header of the answer as text; empty when it has none.
std::wstring HeaderText(HINTERNET request, DWORD which)
{
    DWORD size = 0;
    ::WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                          WINHTTP_NO_HEADER_INDEX);
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0 || size > 4096)
        return {};
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    if (!::WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size,
                               WINHTTP_NO_HEADER_INDEX))
        return {};
    text.resize(size / sizeof(wchar_t));
    return text;
}

// The request's headers: Accept, and the conditions of a conditional request.
std::wstring RequestHeaders(const THttpValidators& known)
{
    std::wstring headers = L"Accept: text/html, */*\r\n";
    const auto clean = [](const std::wstring& value) {
        return value.find_first_of(L"\r\n") == std::wstring::npos; // never a header of our own
    };
    if (!known.ETag.empty() && clean(known.ETag))
        headers += L"If-None-Match: " + known.ETag + L"\r\n";
    if (!known.LastModified.empty() && clean(known.LastModified))
        headers += L"If-Modified-Since: " + known.LastModified + L"\r\n";
    return headers;
}

class TWinHttpSession final : public IHttpSession {
public:
    TWinHttpSession() : FSession(Open(WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY)) {}

    THttpResult Get(const std::wstring& url, const THttpLimits& limits, const THttpWatch& watch) override
    {
        return Fetch(url, limits, watch, {});
    }

    THttpResult GetIfChanged(const std::wstring& url, const THttpLimits& limits, const THttpValidators& known) override
    {
        return Fetch(url, limits, {}, known);
    }

private:
    THttpResult Fetch(const std::wstring& url, const THttpLimits& limits, const THttpWatch& watch,
                      const THttpValidators& known)
    {
        THttpResult result;
        if (!FSession) {
            result.Error = L"the HTTP client could not be created";
            return result;
        }
        const auto address = CrackAddress(url);
        if (!address) {
            result.Error = L"not an http address";
            return result;
        }
        const TRequestClock clock(limits);
        THttpHandle connection(::WinHttpConnect(FSession.Get(), address->Host.c_str(), address->Port, 0));
        if (!connection) {
            result.Error = Failure(L"WinHttpConnect", ::GetLastError());
            return result;
        }
        TAsyncRequest request(::WinHttpOpenRequest(connection.Get(), L"GET", address->Object.c_str(), nullptr,
                                                   WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                   address->Secure ? WINHTTP_FLAG_SECURE : 0));
        if (!request.Usable()) {
            result.Error = Failure(L"WinHttpOpenRequest", ::GetLastError());
            return result;
        }
        DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
        ::WinHttpSetOption(request.Get(), WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);
        HINTERNET handle = request.Get();
        // What the watch is told while the request waits: the body so far.
        std::uint64_t received = 0;
        std::uint64_t announcedLength = 0;
        const auto keepGoing = [&] { return !watch || watch(received, announcedLength); };
        using TOutcome = TAsyncRequest::TOutcome;
        // The outcome of a step as the answer's error; empty when it went well.
        const auto stepError = [&](TOutcome outcome, const wchar_t* step) -> std::wstring {
            if (outcome == TOutcome::Done)
                return {};
            if (outcome == TOutcome::Cancelled)
                return L"cancelled";
            if (outcome == TOutcome::TimedOut || clock.Expired())
                return L"the request took too long";
            return Failure(step, request.Error());
        };

        clock.Apply(handle);
        const std::wstring headers = RequestHeaders(known);
        result.Error = stepError(request.Run(
                                     WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE, clock.Left(),
                                     [&] {
                                         return ::WinHttpSendRequest(handle, headers.c_str(), static_cast<DWORD>(-1L),
                                                                     WINHTTP_NO_REQUEST_DATA, 0, 0, request.Context());
                                     },
                                     keepGoing),
                                 L"sending the request");
        if (result.Error.empty())
            result.Error = stepError(request.Run(
                                         WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE, clock.Left(),
                                         [&] { return ::WinHttpReceiveResponse(handle, nullptr); }, keepGoing),
                                     L"receiving the answer");
        if (!result.Error.empty())
            return result;
        result.Status = static_cast<int>(StatusOf(handle));
        result.Validators.ETag = HeaderText(handle, WINHTTP_QUERY_ETAG);
        result.Validators.LastModified = HeaderText(handle, WINHTTP_QUERY_LAST_MODIFIED);
        const auto announced = ContentLengthOf(handle);
        result.AnnouncedLength = announced;
        if (result.Status < 200 || result.Status > 299) {
            result.Error = L"HTTP status " + DecimalText(result.Status);
            return result;
        }
        if (announced && *announced > limits.MaxBodyBytes) {
            result.Error = L"the answer is too large";
            return result;
        }
        announcedLength = announced.value_or(0);
        std::vector<std::uint8_t> body;
        for (;;) {
            // Waits for the next bytes, then reads what has arrived, so that no
            // read waits for a full buffer past the limits.
            clock.Apply(handle);
            result.Error = stepError(request.Run(
                                         WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE, clock.Left(),
                                         [&] { return ::WinHttpQueryDataAvailable(handle, nullptr); }, keepGoing),
                                     L"receiving the answer");
            if (!result.Error.empty())
                return result;
            const DWORD available = std::min(request.Bytes(), request.BufferSize());
            if (available == 0)
                break;
            result.Error = stepError(
                request.Run(
                    WINHTTP_CALLBACK_STATUS_READ_COMPLETE, clock.Left(),
                    [&] { return ::WinHttpReadData(handle, request.WritableBuffer(), available, nullptr); }, keepGoing),
                L"receiving the answer");
            if (!result.Error.empty())
                return result;
            if (body.size() + request.Bytes() > limits.MaxBodyBytes) {
                result.Error = L"the answer is too large";
                return result;
            }
            body.insert(body.end(), request.Buffer(), request.Buffer() + request.Bytes());
            received = body.size();
            if (!keepGoing()) {
                result.Error = L"cancelled";
                return result;
            }
            if (request.Bytes() == 0)
                break;
        }
        // The connection may close early without an error from WinHTTP.
        if (announced && *announced != body.size()) {
            result.Error = L"the answer was cut short";
            return result;
        }
        result.Ok = true;
        result.Body = std::move(body);
        return result;
    }

    static HINTERNET Open(DWORD access)
    {
        const wchar_t* agent = L"Mozilla/3.0 (compatible; Indy Library)";
        HINTERNET session =
            ::WinHttpOpen(agent, access, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
        if (session == nullptr && access == WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY)
            session = ::WinHttpOpen(agent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                    WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
        return session;
    }

    THttpHandle FSession; // keeps the cookies of its requests
};

} // namespace

std::unique_ptr<IHttpSession> TWinHttpClient::NewSession()
{
    return std::make_unique<TWinHttpSession>();
}
