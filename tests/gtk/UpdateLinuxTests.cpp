// The update check over the real Linux backend: libcurl against a loopback
// server, libsodium signatures, real files and profile.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "UpdateServer.h"
#include "common/TextUtf8.h"
#include "fakes/FakeUpdatePorts.h"
#include "platform/IFileSystem.h"
#include "platform/IHttpClient.h"
#include "platform/IKnownFolders.h"
#include "platform/Ports.h"
#include "platform/SystemServices.h"
#include "platform/gtk/SodiumVerifier.h"
#include "update/uUpdate.h"

namespace {

using namespace std::chrono_literals;

struct TLinuxUpdate : ::testing::Test {
    TUpdateServer Server;
    std::unique_ptr<ISystemServices> System = CreateSystemServices(0, nullptr);
    TPorts Ports;
    std::string Dir;

    TLinuxUpdate()
    {
        ::setenv("http_proxy", "", 1);   // loopback requests go straight to the server
        System->FillPorts(Ports);
        char pattern[] = "/tmp/zv-update-XXXXXX";
        Dir = ::mkdtemp(pattern);
    }
    ~TLinuxUpdate() override { std::system(("rm -rf '" + Dir + "'").c_str()); }
    std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
};

TEST_F(TLinuxUpdate, HttpAnswersAndFailures)
{
    ASSERT_TRUE(Server.Running());
    THttpLimits limits{2s, 3s, 0s, 64 * 1024};
    struct TCase { std::string Path; bool Ok; int Status; std::string BodyStart; };
    const TCase cases[] = {
        {"/doc/1.2.0.1", true, 200, "[version]\r\ncurrentversion=1.2.0.1"},
        {"/headers", true, 200, "text/html, */*\nMozilla/3.0 (compatible; Indy Library)\n"},
        {"/status/404", false, 404, ""},
        {"/status/500", false, 500, ""},
        {"/status/302", false, 302, ""},     // never followed
        {"/big", false, 200, ""},            // past the cap
        {"/cut", false, 200, ""},            // connection cut mid-body
        {"/hang", false, 0, ""},             // the whole-request limit fires
        {"/trickle", false, 200, ""},        // a byte every 0.2 s: no stall, yet the whole limit fires
    };
    for (const auto& c : cases) {
        auto session = Ports.Http->NewSession();
        const auto started = std::chrono::steady_clock::now();
        const THttpResult r = session->Get(Server.Url(c.Path), limits);
        EXPECT_EQ(r.Ok, c.Ok) << c.Path << ": " << ToUtf8(r.Error);
        EXPECT_EQ(r.Status, c.Status) << c.Path;
        EXPECT_EQ(Text(r.Body).substr(0, c.BodyStart.size()), c.BodyStart) << c.Path;
        if (!c.Ok) {
            EXPECT_TRUE(r.Body.empty()) << c.Path;
        }
        EXPECT_LT(std::chrono::steady_clock::now() - started, 6s) << c.Path;
    }
    // A closed port fails at once.
    EXPECT_FALSE(Ports.Http->NewSession()->Get(L"http://127.0.0.1:1/doc/1", limits).Ok);
}

TEST_F(TLinuxUpdate, StallLimitAndCookiesOfASession)
{
    ASSERT_TRUE(Server.Running());
    const auto started = std::chrono::steady_clock::now();
    const THttpResult stalled = Ports.Http->NewSession()->Get(Server.Url("/stall"), THttpLimits{2s, 0s, 1s, 1024});
    EXPECT_FALSE(stalled.Ok);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);

    const THttpLimits limits{2s, 5s, 0s, 1024};
    auto session = Ports.Http->NewSession();
    EXPECT_TRUE(session->Get(Server.Url("/cookie/set"), limits).Ok);
    EXPECT_TRUE(session->Get(Server.Url("/cookie/check"), limits).Ok);
    EXPECT_FALSE(Ports.Http->NewSession()->Get(Server.Url("/cookie/check"), limits).Ok);
}

TEST_F(TLinuxUpdate, AWatchSeesTheBodyArriveAndCanStopTheRequest)
{
    ASSERT_TRUE(Server.Running());
    const THttpLimits limits{2s, 20s, 0s, 1024 * 1024};
    struct TCase {
        const char* Path;
        int StopAfterCalls;          // the watch says stop on this call; 0: never
        bool Ok;
        std::chrono::seconds Within;
    };
    const TCase cases[] = {
        {"/exe/good", 0, true, 5s},
        {"/trickle", 4, false, 3s},   // bytes keep coming
        {"/hang", 2, false, 4s},      // nothing comes: the watch is still asked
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
        const THttpResult r = Ports.Http->NewSession()->Get(Server.Url(c.Path), limits, watch);
        EXPECT_EQ(r.Ok, c.Ok) << c.Path << ": " << ToUtf8(r.Error);
        EXPECT_LT(std::chrono::steady_clock::now() - started, c.Within) << c.Path;
        if (c.Ok) {
            EXPECT_EQ(lastReceived, r.Body.size()) << c.Path;
            EXPECT_EQ(lastAnnounced, r.Body.size()) << c.Path;
        } else {
            EXPECT_EQ(calls, c.StopAfterCalls) << c.Path;
            EXPECT_EQ(r.Error, L"cancelled") << c.Path;
        }
    }
}

TEST_F(TLinuxUpdate, ADownloadThatTakesTooLongOrIsCancelledEndsWithNothingLeft)
{
    ASSERT_TRUE(Server.Running());
    struct TCase {
        const char* What;
        int CancelAtUpdate;       // the player cancels when the window shows this update; 0: never
        bool NetworkErrorShown;
    };
    const TCase cases[] = {
        {"a byte every 0.2 s until the whole-download limit", 0, true},
        {"cancelled by the player", 3, false},
    };
    for (const auto& c : cases) {
        TUpdateEvents events;
        TRecordingDispatcher dispatcher(events);
        TRecordingProcesses processes(events);
        TRecordingDialogs dialogs(events);
        dialogs.CancelAtUpdate = c.CancelAtUpdate;
        TRecordingApplication application(events);
        TSettableCommandLine commandLine;
        TSodiumVerifier verifier(Server.PublicKeyHex());
        const std::string exe = Dir + "/vk";
        commandLine.Path = FromUtf8(exe);
        TPorts ports = Ports;
        ports.Dispatcher = &dispatcher;
        ports.Processes = &processes;
        ports.Dialogs = &dialogs;
        ports.Application = &application;
        ports.CommandLine = &commandLine;
        ports.Signatures = &verifier;
        TUpdateSettings settings;
        settings.VersionUrl = Server.Url("/doc/1.2.0.1");
        settings.ExecutableUrl = Server.Url("/trickle");
        settings.ExecutableLimits.TotalTimeout = 3s;   // stands for the ten minutes

        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(CheckForUpdate(ports, TUpdateHooks{}, settings), TUpdateOutcome::Failed) << c.What;
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << c.What;
        EXPECT_TRUE(Ports.Files->List(FromUtf8(Dir), L"vk*").empty()) << c.What;
        EXPECT_TRUE(processes.Started.empty()) << c.What;
        const bool errorShown =
            std::find(events.Log.begin(), events.Log.end(), L"message \u7f51\u7edc\u51fa\u9519!") != events.Log.end();
        EXPECT_EQ(errorShown, c.NetworkErrorShown) << c.What;
        EXPECT_NE(std::find(events.Log.begin(), events.Log.end(), L"progress closed"), events.Log.end()) << c.What;
    }
}

TEST_F(TLinuxUpdate, CheckDownloadsVerifiesAndStarts)
{
    ASSERT_TRUE(Server.Running());
    struct TCase {
        const char* What;
        std::string Document;     // path of the version document
        std::string Program;      // path of the program
        std::string Key;          // trusted key; "server" = the server's
        TUpdateOutcome Outcome;
        bool Started;
    };
    const TCase cases[] = {
        {"newer, signed", "/doc/1.2.0.1", "/exe/good", "server", TUpdateOutcome::UpdateStarted, true},
        {"same version", "/doc/1.2.0.0", "/exe/good", "server", TUpdateOutcome::NoUpdate, false},
        {"no version key", "/doc/-", "/exe/good", "server", TUpdateOutcome::NoUpdate, false},
        {"document 404", "/status/404", "/exe/good", "server", TUpdateOutcome::Failed, false},
        {"document redirected", "/status/302", "/exe/good", "server", TUpdateOutcome::Failed, false},
        {"document too large", "/big", "/exe/good", "server", TUpdateOutcome::Failed, false},
        {"wrong signature", "/doc/1.2.0.1", "/exe/bad", "server", TUpdateOutcome::Failed, false},
        {"no signature", "/doc/1.2.0.1", "/exe/nosig", "server", TUpdateOutcome::Failed, false},
        {"no trusted key", "/doc/1.2.0.1", "/exe/good", "", TUpdateOutcome::Failed, false},
        {"other key", "/doc/1.2.0.1", "/exe/good", std::string(64, 'a'), TUpdateOutcome::Failed, false},
        {"program missing", "/doc/1.2.0.1", "/status/404", "server", TUpdateOutcome::Failed, false},
    };
    for (const auto& c : cases) {
        TUpdateEvents events;
        TRecordingDispatcher dispatcher(events);
        TRecordingProcesses processes(events);
        TRecordingDialogs dialogs(events);
        TRecordingApplication application(events);
        TRecordingClock clock(events);
        TSettableCommandLine commandLine;
        TSodiumVerifier verifier(c.Key == "server" ? Server.PublicKeyHex() : c.Key);
        const std::string exe = Dir + "/vk";
        commandLine.Path = FromUtf8(exe);
        TPorts ports = Ports;
        ports.Dispatcher = &dispatcher;
        ports.Processes = &processes;
        ports.Dialogs = &dialogs;
        ports.Application = &application;
        ports.Clock = &clock;
        ports.CommandLine = &commandLine;
        ports.Signatures = &verifier;
        TUpdateSettings settings;
        settings.VersionUrl = Server.Url(c.Document);
        settings.ExecutableUrl = Server.Url(c.Program);
        settings.VersionLimits.TotalTimeout = 5s;
        settings.ExecutableLimits.StallTimeout = 5s;
        // What a launcher killed during an earlier download left behind.
        const std::string left = exe + "_update.exe.~4194305.download";
        ASSERT_TRUE(Ports.Files->WriteAll(FromUtf8(left), {'M', 'Z'}));

        EXPECT_EQ(CheckForUpdate(ports, TUpdateHooks{}, settings), c.Outcome) << c.What;
        EXPECT_EQ(processes.Started.size(), c.Started ? 1u : 0u) << c.What;
        EXPECT_FALSE(Ports.Files->FileExists(FromUtf8(exe + ".ini"))) << c.What;
        const std::wstring update = FromUtf8(exe + "_update.exe");
        EXPECT_EQ(Ports.Files->FileExists(update), c.Started) << c.What << ": a refused download leaves nothing";
        // Only the program and its own temporary names could be in the folder; none stays.
        EXPECT_EQ(Ports.Files->List(FromUtf8(Dir), L"vk*").size(), c.Started ? 1u : 0u) << c.What;
        if (c.Started) {
            struct stat st {};
            ASSERT_EQ(::stat((exe + "_update.exe").c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0500u) << "owner may run it, nobody may write it";
            const auto bytes = Ports.Files->ReadAll(update);
            ASSERT_TRUE(bytes.has_value());
            EXPECT_EQ(Text(*bytes).substr(0, 23), "MZ update test program ");
            EXPECT_EQ(processes.Started[0].Program, update);
            Ports.Files->RemoveFile(update);
        }
    }
}

TEST_F(TLinuxUpdate, ASignedDownloadTheSystemCannotStartIsRemoved)
{
    ASSERT_TRUE(Server.Running());
    // The server's program is not one this system runs (it starts with "MZ"):
    // the real process port fails to start it.
    const auto platform = CreatePlatform(0, nullptr);
    TUpdateEvents events;
    TRecordingDispatcher dispatcher(events);
    TRecordingDialogs dialogs(events);
    TRecordingApplication application(events);
    TSettableCommandLine commandLine;
    TSodiumVerifier verifier(Server.PublicKeyHex());
    const std::string exe = Dir + "/vk";
    commandLine.Path = FromUtf8(exe);
    TPorts ports = Ports;
    ports.Dispatcher = &dispatcher;
    ports.Processes = platform->Ports().Processes;
    ports.Dialogs = &dialogs;
    ports.Application = &application;
    ports.CommandLine = &commandLine;
    ports.Signatures = &verifier;
    TUpdateSettings settings;
    settings.VersionUrl = Server.Url("/doc/1.2.0.1");
    settings.ExecutableUrl = Server.Url("/exe/good");

    EXPECT_EQ(CheckForUpdate(ports, TUpdateHooks{}, settings), TUpdateOutcome::NoUpdate);
    EXPECT_TRUE(Ports.Files->List(FromUtf8(Dir), L"vk*").empty()) << "no file is left to start next time";
    ASSERT_FALSE(events.Log.empty());
    EXPECT_EQ(events.Log.back().rfind(L"message ", 0), 0u);
    EXPECT_EQ(std::count(events.Log.begin(), events.Log.end(), L"terminate"), 0) << "the program runs on";
}

} // namespace
