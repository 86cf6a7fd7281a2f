#include "platform/win32/WinHttpClient.h"

#include <windows.h>
#include <winhttp.h>

#include <condition_variable>
#include <mutex>
#include <utility>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

// Owns one WinHTTP handle.
class THttpHandle {
public:
    THttpHandle() = default;
    explicit THttpHandle(HINTERNET handle) : FHandle(handle) {}
    THttpHandle(const THttpHandle&) = delete;
    THttpHandle& operator=(const THttpHandle&) = delete;
    ~THttpHandle() { Close(); }
    HINTERNET Get() const { return FHandle; }
    explicit operator bool() const { return FHandle != nullptr; }
    HINTERNET Release() { return std::exchange(FHandle, nullptr); }
    void Reset(HINTERNET handle)
    {
        Close();
        FHandle = handle;
    }
    void Close()
    {
        if (FHandle != nullptr)
            ::WinHttpCloseHandle(std::exchange(FHandle, nullptr));
    }

private:
    HINTERNET FHandle = nullptr;
};

// Closes the request handle when the whole-request limit passes, which makes
// the blocked WinHTTP call return with an error.
class TDeadline {
public:
    TDeadline(HINTERNET request, std::chrono::milliseconds limit)
    {
        if (limit.count() <= 0)
            return;
        FThread = std::thread([this, request, limit] {
            std::unique_lock lock(FLock);
            if (!FDone.wait_for(lock, limit, [this] { return FFinished; })) {
                FExpired = true;
                ::WinHttpCloseHandle(request);
            }
        });
    }
    TDeadline(const TDeadline&) = delete;
    TDeadline& operator=(const TDeadline&) = delete;
    ~TDeadline() { Finish(); }
    // Stops the watch; true when the limit had passed (the request handle is closed then).
    bool Finish()
    {
        {
            std::lock_guard lock(FLock);
            FFinished = true;
        }
        FDone.notify_all();
        if (FThread.joinable())
            FThread.join();
        return FExpired;
    }

private:
    std::mutex FLock;
    std::condition_variable FDone;
    bool FFinished = false;
    bool FExpired = false;
    std::thread FThread;
};

std::wstring Failure(const wchar_t* step)
{
    return std::wstring(step) + L" failed (" + std::to_wstring(::GetLastError()) + L")";
}

int Ms(std::chrono::milliseconds value, int fallback)
{
    return value.count() > 0 ? static_cast<int>(value.count()) : fallback;
}

class TWinHttpSession final : public IHttpSession {
public:
    TWinHttpSession()
    {
        const wchar_t* agent = L"Mozilla/3.0 (compatible; Indy Library)";
        FSession.Reset(::WinHttpOpen(agent, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                     WINHTTP_NO_PROXY_BYPASS, 0));
        if (!FSession)
            FSession.Reset(::WinHttpOpen(agent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                         WINHTTP_NO_PROXY_BYPASS, 0));
    }

    THttpResult Get(const std::wstring& url, const THttpLimits& limits) override
    {
        THttpResult result;
        if (!FSession) {
            result.Error = Failure(L"WinHttpOpen");
            return result;
        }
        URL_COMPONENTS parts {};
        parts.dwStructSize = sizeof parts;
        wchar_t host[256] = {};
        std::wstring path(url.size() + 1, L'\0');
        parts.lpszHostName = host;
        parts.dwHostNameLength = 255;
        parts.lpszUrlPath = path.data();
        parts.dwUrlPathLength = static_cast<DWORD>(path.size());
        std::wstring extra(url.size() + 1, L'\0');
        parts.lpszExtraInfo = extra.data();
        parts.dwExtraInfoLength = static_cast<DWORD>(extra.size());
        if (!::WinHttpCrackUrl(url.c_str(), 0, 0, &parts) ||
            (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)) {
            result.Error = L"not an http address";
            return result;
        }
        const std::wstring object = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                                    std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);

        const int connect = Ms(limits.ConnectTimeout, 60000);
        // Each wait for data is bounded by the stall or whole-request limit.
        const int receive = Ms(limits.StallTimeout, Ms(limits.TotalTimeout, 0));
        ::WinHttpSetTimeouts(FSession.Get(), connect, connect, receive, receive);

        THttpHandle connection(::WinHttpConnect(FSession.Get(), host, parts.nPort, 0));
        if (!connection) {
            result.Error = Failure(L"WinHttpConnect");
            return result;
        }
        const DWORD secure = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
        THttpHandle request(::WinHttpOpenRequest(connection.Get(), L"GET", object.c_str(), nullptr,
                                                 WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, secure));
        if (!request) {
            result.Error = Failure(L"WinHttpOpenRequest");
            return result;
        }
        DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
        ::WinHttpSetOption(request.Get(), WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);
        const wchar_t* headers = L"Accept: text/html, */*\r\n";

        TDeadline deadline(request.Get(), limits.TotalTimeout);
        bool ok = ::WinHttpSendRequest(request.Get(), headers, static_cast<DWORD>(-1L), WINHTTP_NO_REQUEST_DATA, 0,
                                       0, 0) &&
                  ::WinHttpReceiveResponse(request.Get(), nullptr);
        if (!ok)
            result.Error = Failure(L"sending the request");
        if (ok) {
            DWORD status = 0;
            DWORD size = sizeof status;
            ::WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                  WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
            result.Status = static_cast<int>(status);
            if (status < 200 || status > 299) {
                result.Error = L"HTTP status " + std::to_wstring(status);
                ok = false;
            }
        }
        std::vector<std::uint8_t> body;
        while (ok) {
            std::uint8_t buffer[65536];
            DWORD read = 0;
            if (!::WinHttpReadData(request.Get(), buffer, sizeof buffer, &read)) {
                result.Error = Failure(L"receiving the answer");
                ok = false;
            } else if (read == 0) {
                break;
            } else if (body.size() + read > limits.MaxBodyBytes) {
                result.Error = L"the answer is too large";
                ok = false;
            } else {
                body.insert(body.end(), buffer, buffer + read);
            }
        }
        if (deadline.Finish()) {
            request.Release();   // already closed by the deadline
            result.Error = L"the request took too long";
            ok = false;
        }
        if (ok) {
            result.Ok = true;
            result.Body = std::move(body);
        }
        return result;
    }

private:
    THttpHandle FSession;   // keeps the cookies of its requests
};

} // namespace

std::unique_ptr<IHttpSession> TWinHttpClient::NewSession()
{
    return std::make_unique<TWinHttpSession>();
}
