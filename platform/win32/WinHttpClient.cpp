#include "platform/win32/WinHttpClient.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <cwchar>
#include <optional>
#include <utility>

namespace {

using TClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Owns one WinHTTP handle.
class THttpHandle {
public:
    explicit THttpHandle(HINTERNET handle) : FHandle(handle) {}
    THttpHandle(const THttpHandle&) = delete;
    THttpHandle& operator=(const THttpHandle&) = delete;
    ~THttpHandle()
    {
        if (FHandle != nullptr)
            ::WinHttpCloseHandle(FHandle);
    }
    HINTERNET Get() const { return FHandle; }
    explicit operator bool() const { return FHandle != nullptr; }

private:
    HINTERNET FHandle = nullptr;
};

// The time limits of one request. A WinHTTP call cannot be interrupted from
// another thread (closing its handle does not wake a blocked receive under
// every implementation), so before each blocking call the handle's own
// time-outs are cut to what is left: no call waits past the whole-request
// limit, and no wait for bytes lasts longer than the stall limit.
class TRequestClock {
public:
    explicit TRequestClock(const THttpLimits& limits) : FLimits(limits), FStarted(TClock::now()) {}

    bool Expired() const { return Left() && *Left() <= milliseconds::zero(); }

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
    // Time left of the whole-request limit; nothing when there is none.
    std::optional<milliseconds> Left() const
    {
        if (FLimits.TotalTimeout.count() <= 0)
            return std::nullopt;
        return FLimits.TotalTimeout - std::chrono::duration_cast<milliseconds>(TClock::now() - FStarted);
    }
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

std::wstring Failure(const wchar_t* step, DWORD error)
{
    if (error == ERROR_WINHTTP_TIMEOUT || error == WSAETIMEDOUT)
        return std::wstring(step) + L" timed out";
    return std::wstring(step) + L" failed (" + std::to_wstring(error) + L")";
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
    URL_COMPONENTS parts {};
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
    ::WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                          WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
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

class TWinHttpSession final : public IHttpSession {
public:
    TWinHttpSession()
        : FSession(Open(WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY))
    {
    }

    THttpResult Get(const std::wstring& url, const THttpLimits& limits) override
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
        THttpHandle request(::WinHttpOpenRequest(connection.Get(), L"GET", address->Object.c_str(), nullptr,
                                                 WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                 address->Secure ? WINHTTP_FLAG_SECURE : 0));
        if (!request) {
            result.Error = Failure(L"WinHttpOpenRequest", ::GetLastError());
            return result;
        }
        DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
        ::WinHttpSetOption(request.Get(), WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);

        clock.Apply(request.Get());
        const wchar_t* headers = L"Accept: text/html, */*\r\n";
        if (!::WinHttpSendRequest(request.Get(), headers, static_cast<DWORD>(-1L), WINHTTP_NO_REQUEST_DATA, 0, 0,
                                  0) ||
            !::WinHttpReceiveResponse(request.Get(), nullptr)) {
            result.Error = clock.Expired() ? L"the request took too long"
                                           : Failure(L"sending the request", ::GetLastError());
            return result;
        }
        result.Status = static_cast<int>(StatusOf(request.Get()));
        if (result.Status < 200 || result.Status > 299) {
            result.Error = L"HTTP status " + std::to_wstring(result.Status);
            return result;
        }
        const auto announced = ContentLengthOf(request.Get());
        if (announced && *announced > limits.MaxBodyBytes) {
            result.Error = L"the answer is too large";
            return result;
        }
        std::vector<std::uint8_t> body;
        for (;;) {
            if (clock.Expired()) {
                result.Error = L"the request took too long";
                return result;
            }
            clock.Apply(request.Get());
            // Waits for the next bytes; reading only what has arrived keeps a
            // read from waiting for a full buffer past the limits.
            DWORD available = 0;
            std::uint8_t buffer[65536];
            DWORD read = 0;
            if (!::WinHttpQueryDataAvailable(request.Get(), &available) ||
                !::WinHttpReadData(request.Get(), buffer, std::min<DWORD>(available, sizeof buffer), &read)) {
                result.Error = clock.Expired() ? L"the request took too long"
                                               : Failure(L"receiving the answer", ::GetLastError());
                return result;
            }
            if (read == 0)
                break;
            if (body.size() + read > limits.MaxBodyBytes) {
                result.Error = L"the answer is too large";
                return result;
            }
            body.insert(body.end(), buffer, buffer + read);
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

private:
    static HINTERNET Open(DWORD access)
    {
        const wchar_t* agent = L"Mozilla/3.0 (compatible; Indy Library)";
        HINTERNET session = ::WinHttpOpen(agent, access, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
        if (session == nullptr && access == WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY)
            session = ::WinHttpOpen(agent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                    WINHTTP_NO_PROXY_BYPASS, 0);
        return session;
    }

    THttpHandle FSession;   // keeps the cookies of its requests
};

} // namespace

std::unique_ptr<IHttpSession> TWinHttpClient::NewSession()
{
    return std::make_unique<TWinHttpSession>();
}
