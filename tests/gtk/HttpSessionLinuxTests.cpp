// The Linux HTTP sessions beyond the update check: the proxy the environment
// names, requests on several threads at once, and a session that goes on
// after a request was stopped mid-answer.
#include <gtest/gtest.h>

#include <glib.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "UpdateServer.h"
#include "common/TextUtf8.h"
#include "platform/IHttpClient.h"
#include "platform/Ports.h"
#include "platform/SystemServices.h"

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

// Sets (or, with nullopt, removes) an environment variable while it lives.
class TEnvironmentValue {
public:
    TEnvironmentValue(const char* name, const std::optional<std::string>& value) : FName(name)
    {
        if (const char* old = std::getenv(name))
            FOld = old;
        Apply(value);
    }
    ~TEnvironmentValue() { Apply(FOld); }
    TEnvironmentValue(const TEnvironmentValue&) = delete;
    TEnvironmentValue& operator=(const TEnvironmentValue&) = delete;

private:
    void Apply(const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(FName, value->c_str(), 1);
        else
            ::unsetenv(FName);
    }
    const char* FName;
    std::optional<std::string> FOld;
};

// Fails the test on what GLib and libsoup report as misuse (a callback reaching a
// request that already ended shows up here first) while it lives.
class TGLibComplaints {
public:
    TGLibComplaints()
    {
        for (std::size_t i = 0; i < std::size(Domains); ++i)
            FHandlers[i] = g_log_set_handler(Domains[i], GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                                             &Fail, nullptr);
    }
    ~TGLibComplaints()
    {
        for (std::size_t i = 0; i < std::size(Domains); ++i)
            g_log_remove_handler(Domains[i], FHandlers[i]);
    }
    TGLibComplaints(const TGLibComplaints&) = delete;
    TGLibComplaints& operator=(const TGLibComplaints&) = delete;

private:
    static constexpr const char* Domains[] = {"GLib", "GLib-GObject", "GLib-GIO", "libsoup"};
    static void Fail(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer)
    {
        ADD_FAILURE() << domain << ": " << message;
    }
    guint FHandlers[std::size(Domains)] = {};
};

struct TLinuxHttp : ::testing::Test {
    TUpdateServer Server;
    std::unique_ptr<ISystemServices> System = CreateSystemServices(0, nullptr);
    TPorts Ports;
    TGLibComplaints Complaints;

    TLinuxHttp() { System->FillPorts(Ports); }
    static std::string Text(const THttpResult& r) { return std::string(r.Body.begin(), r.Body.end()); }
};

TEST_F(TLinuxHttp, TheProxyOfTheEnvironmentAndItsExceptions)
{
    ASSERT_TRUE(Server.Running());
    const std::string server = "127.0.0.1:" + std::to_string(Server.Port());
    const std::string closed = "127.0.0.1:1"; // a proxy that would refuse: going through it fails
    const std::string direct = "http://localhost:" + std::to_string(Server.Port()) + "/doc/1.2.0.1";
    const std::nullopt_t unset = std::nullopt;
    struct TCase {
        const char* What;
        std::optional<std::string> Proxy, UpperProxy, NoProxy, UpperNoProxy;
        std::string Url;
        std::string Body; // the start of the expected answer; empty: a failure
    };
    const TCase cases[] = {
        {"host:port", server, unset, unset, unset, "http://update.invalid/doc/1",
         "proxied http://update.invalid/doc/1"},
        {"with its scheme", "http://" + server, unset, unset, unset, "http://update.invalid/a?b=c",
         "proxied http://update.invalid/a?b=c"},
        {"upper-case name", unset, server, unset, unset, "http://update.invalid/doc/1",
         "proxied http://update.invalid/doc/1"},
        {"lower-case name wins", server, closed, unset, unset, "http://update.invalid/doc/1", "proxied"},
        {"none named", unset, unset, unset, unset, direct, "[version]"},
        {"empty stands for unset", "", server, unset, unset, "http://update.invalid/doc/1", "proxied"},
        {"a refusing proxy fails", closed, unset, unset, unset, direct, ""},
        {"host among the exceptions", closed, unset, "example.org, localhost", unset, direct, "[version]"},
        {"upper-case exceptions", closed, unset, unset, "localhost", direct, "[version]"},
        {"address among the exceptions", closed, unset, "127.0.0.1", unset, ToUtf8(Server.Url("/doc/1.2.0.1")),
         "[version]"},
        {"every host excepted", closed, unset, "*", unset, direct, "[version]"},
        {"other hosts excepted", server, unset, "example.org", unset, "http://update.invalid/doc/1", "proxied"},
        // A value that is no address refuses what it would carry; it never sends it direct.
        {"a raw % in the password", "http://user:pa%ss@" + server, unset, unset, unset, direct, ""},
        {"an unclosed IPv6 address", "http://[::1", unset, unset, unset, direct, ""},
        {"a port out of range", "127.0.0.1:99999", unset, unset, unset, direct, ""},
        {"an escaped % is a password", "http://user:pa%25ss@" + server, unset, unset, unset,
         "http://update.invalid/doc/1", "proxied"},
        {"unusable, yet the host excepted", "http://[::1", unset, "localhost", unset, direct, "[version]"},
    };
    for (const auto& c : cases) {
        const TEnvironmentValue proxy("http_proxy", c.Proxy), upperProxy("HTTP_PROXY", c.UpperProxy),
            noProxy("no_proxy", c.NoProxy), upperNoProxy("NO_PROXY", c.UpperNoProxy);
        const THttpResult r = Ports.Http->NewSession()->Get(FromUtf8(c.Url), THttpLimits{2s, 5s, 0s, 1024});
        EXPECT_EQ(r.Ok, !c.Body.empty()) << c.What << ": " << ToUtf8(r.Error);
        EXPECT_EQ(Text(r).substr(0, c.Body.size()), c.Body) << c.What;
    }
}

// A proxy value that is no address: whatever the user meant to send through a
// proxy fails, and the server it was addressed to never sees a request.
TEST_F(TLinuxHttp, AnUnusableProxyValueSendsNothingDirect)
{
    ASSERT_TRUE(Server.Running());
    const std::string server = "127.0.0.1:" + std::to_string(Server.Port());
    for (const std::string& value : {"http://user:pa%ss@" + server, std::string("http://[::1"),
                                     "http://" + server + ":8080", std::string("socks5://[::1]x:1080")}) {
        const TEnvironmentValue proxy("http_proxy", value), upperProxy("HTTP_PROXY", std::nullopt),
            noProxy("no_proxy", std::nullopt), upperNoProxy("NO_PROXY", std::nullopt);
        const THttpResult r = Ports.Http->NewSession()->Get(Server.Url("/count/direct"), THttpLimits{2s, 5s, 0s, 1024});
        EXPECT_FALSE(r.Ok) << value;
        EXPECT_FALSE(r.Error.empty()) << value;
    }
    const TEnvironmentValue none("http_proxy", std::nullopt), upperNone("HTTP_PROXY", std::nullopt);
    const THttpResult seen = Ports.Http->NewSession()->Get(Server.Url("/count/seen"), THttpLimits{2s, 5s, 0s, 1024});
    ASSERT_TRUE(seen.Ok) << ToUtf8(seen.Error);
    EXPECT_EQ(Text(seen), "0") << "requests reached the server direct";
}

// An answer that ends before its declared length, or in chunks without its
// last chunk, is a failure; whole answers are read as before.
TEST_F(TLinuxHttp, ACutAnswerIsAFailure)
{
    ASSERT_TRUE(Server.Running());
    struct TCase {
        const char* Path;
        bool Ok;
    };
    const TCase cases[] = {
        {"/short/doc/1.2.0.1", false}, // length promised, "Connection: close", cut
        {"/short/exe/good", false},
        {"/chunkcut/doc/1.2.0.1", false}, // closed before the last chunk
        {"/chunkcut/exe/good", false},
        {"/cut", false},                // length promised, the connection kept, cut
        {"/chunked/doc/1.2.0.1", true}, // whole, in chunks
        {"/chunked/exe/good", true},
        {"/doc/1.2.0.1", true},
        {"/exe/good", true},
    };
    // One session for all: a request after a chunked one finds the session usable.
    auto session = Ports.Http->NewSession();
    for (const auto& c : cases) {
        const THttpResult r = session->Get(Server.Url(c.Path), THttpLimits{2s, 5s, 0s, 64 * 1024});
        EXPECT_EQ(r.Ok, c.Ok) << c.Path << ": " << ToUtf8(r.Error);
        EXPECT_EQ(r.Body.empty(), !c.Ok) << c.Path;
        EXPECT_EQ(r.Status, 200) << c.Path;
    }
    const THttpResult program = session->Get(Server.Url("/chunked/exe/good"), THttpLimits{2s, 5s, 0s, 64 * 1024});
    const THttpResult same = session->Get(Server.Url("/exe/good"), THttpLimits{2s, 5s, 0s, 64 * 1024});
    EXPECT_EQ(program.Body, same.Body) << "the chunks' data, and only that";
}

TEST_F(TLinuxHttp, OnlyHttpAndHttpsAddressesAreFetched)
{
    for (const wchar_t* url : {L"file:///etc/passwd", L"ftp://127.0.0.1/x", L"update.invalid/doc", L""}) {
        const THttpResult r = Ports.Http->NewSession()->Get(url, THttpLimits{});
        EXPECT_FALSE(r.Ok) << ToUtf8(url);
        EXPECT_FALSE(r.Error.empty()) << ToUtf8(url);
        EXPECT_TRUE(r.Body.empty()) << ToUtf8(url);
    }
}

// A server whose certificate no authority vouches for is refused, not read.
TEST_F(TLinuxHttp, AnUntrustedCertificateIsRefused)
{
    const TUpdateServer server("tests/gtk/tls_server.py");
    ASSERT_TRUE(server.Running());
    const auto started = TClock::now();
    const std::wstring url = L"https://127.0.0.1:" + std::to_wstring(server.Port()) + L"/";
    const THttpResult r = Ports.Http->NewSession()->Get(url, THttpLimits{2s, 5s, 0s, 1024});
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Status, 0);
    EXPECT_TRUE(r.Body.empty());
    EXPECT_NE(r.Error.find(L"certificate"), std::wstring::npos)
        << "refused for its certificate, not unreached: " << ToUtf8(r.Error);
    EXPECT_LT(TClock::now() - started, 2s);
}

// A request stopped while the server holds the rest of the body returns at
// once, and leaves nothing behind that the next request of the session meets.
TEST_F(TLinuxHttp, ASessionGoesOnAfterARequestStoppedMidAnswer)
{
    ASSERT_TRUE(Server.Running());
    struct TCase {
        const char* What;
        THttpLimits Limits;
        std::chrono::milliseconds StopAfter; // the watch says stop once this much time went by; 0: never
        std::wstring Error;
    };
    // The server sends half of the body, then nothing: a read is under way
    // when the request ends (or, too large, the body is left unread).
    const TCase cases[] = {
        {"the watch stops it", THttpLimits{2s, 0s, 0s, 1024}, 500ms, L"cancelled"},
        {"the stall limit", THttpLimits{2s, 0s, 1s, 1024}, 0ms, L"the transfer stalled"},
        {"the whole-request limit", THttpLimits{2s, 1s, 0s, 1024}, 0ms, L"the request timed out"},
        {"too large", THttpLimits{2s, 0s, 0s, 60}, 0ms, L"the answer is too large"},
    };
    for (const auto& c : cases) {
        auto session = Ports.Http->NewSession();
        auto started = TClock::now();
        int calls = 0, callsAfterStop = 0;
        bool stopped = false;
        const THttpWatch watch = [&](std::uint64_t, std::uint64_t) {
            ++calls;
            callsAfterStop += stopped ? 1 : 0;
            stopped = stopped || (c.StopAfter.count() > 0 && TClock::now() - started >= c.StopAfter);
            return !stopped;
        };
        const THttpResult r = session->Get(Server.Url("/stall"), c.Limits, watch);
        const auto took = TClock::now() - started;
        EXPECT_FALSE(r.Ok) << c.What;
        EXPECT_EQ(r.Error, c.Error) << c.What;
        EXPECT_EQ(r.Status, 200) << c.What;
        EXPECT_TRUE(r.Body.empty()) << c.What;
        EXPECT_LT(took, 2s + c.Limits.StallTimeout + c.Limits.TotalTimeout) << c.What;
        EXPECT_EQ(callsAfterStop, 0) << c.What << ": the watch is not asked after it said stop";

        stopped = false;
        calls = 0;
        started = TClock::now();
        const THttpResult next = session->Get(Server.Url("/doc/1.2.0.1"), THttpLimits{2s, 3s, 0s, 1024}, watch);
        EXPECT_TRUE(next.Ok) << c.What << ": " << ToUtf8(next.Error);
        EXPECT_EQ(Text(next).substr(0, 9), "[version]") << c.What;
        EXPECT_GT(calls, 0) << c.What;
        EXPECT_LT(TClock::now() - started, 1s) << c.What;
    }
}
// Each session runs on its own thread's loop: two slow requests at once take
// the time of one, and neither needs the main loop of the process.
TEST_F(TLinuxHttp, SessionsOnTwoThreadsAtOnce)
{
    ASSERT_TRUE(Server.Running());
    THttpResult results[2];
    TClock::duration took[2];
    auto run = [&](int i) {
        auto session = Ports.Http->NewSession();
        const auto started = TClock::now();
        int watched = 0;
        results[i] =
            session->Get(Server.Url("/trickle"), THttpLimits{2s, 0s, 0s, 1024},
                         [&](std::uint64_t received, std::uint64_t) { return ++watched < 1000 && received < 10; });
        const THttpResult cookie = session->Get(Server.Url("/cookie/set"), THttpLimits{2s, 3s, 0s, 1024});
        EXPECT_TRUE(cookie.Ok) << ToUtf8(cookie.Error);
        EXPECT_TRUE(session->Get(Server.Url("/cookie/check"), THttpLimits{2s, 3s, 0s, 1024}).Ok);
        took[i] = TClock::now() - started;
    };
    const auto started = TClock::now();
    std::thread first(run, 0), second(run, 1);
    first.join();
    second.join();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(results[i].Error, L"cancelled") << i;
        EXPECT_GT(took[i], 1s) << i << ": ten bytes at 0.2 s each";
    }
    EXPECT_LT(TClock::now() - started, 3500ms) << "one after the other would take twice as long";
}

} // namespace
