// The update check over the real Linux backend: libsoup against a loopback
// server, libsodium signatures, real files and profile.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "UpdateServer.h"
#include "update/HttpWatchCases.h"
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

// One update check over the real files, HTTP and profile, with recording
// fakes where it would start a program, show a box or end the application.
struct TRecordedCheck {
    TUpdateEvents Events;
    TRecordingDispatcher Dispatcher{Events};
    TRecordingProcesses Processes{Events};
    TRecordingDialogs Dialogs{Events};
    TRecordingApplication Application{Events};
    TRecordingClock Clock{Events};
    TSettableCommandLine CommandLine;
    TSodiumVerifier Verifier;
    TPorts Ports;

    TRecordedCheck(const TPorts& real, const std::string& exe, const std::string& key) : Verifier(key), Ports(real)
    {
        CommandLine.Path = FromUtf8(exe);
        Ports.Dispatcher = &Dispatcher;
        Ports.Processes = &Processes;
        Ports.Dialogs = &Dialogs;
        Ports.Application = &Application;
        Ports.Clock = &Clock;
        Ports.CommandLine = &CommandLine;
        Ports.Signatures = &Verifier;
    }
    bool Logged(const std::wstring& line) const
    {
        return std::find(Events.Log.begin(), Events.Log.end(), line) != Events.Log.end();
    }
};

struct TLinuxUpdate : ::testing::Test {
    TUpdateServer Server;
    std::unique_ptr<ISystemServices> System = CreateSystemServices(0, nullptr);
    TPorts Ports;
    std::string Dir;

    TLinuxUpdate()
    {
        ::setenv("http_proxy", "", 1); // loopback requests go straight to the server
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
    struct TCase {
        std::string Path;
        bool Ok;
        int Status;
        std::string BodyStart;
    };
    const TCase cases[] = {
        {"/doc/1.2.0.1", true, 200, "[version]\r\ncurrentversion=1.2.0.1"},
        {"/headers", true, 200, "text/html, */*\nMozilla/3.0 (compatible; Indy Library)\n"},
        {"/status/404", false, 404, ""},
        {"/status/500", false, 500, ""},
        {"/status/302", false, 302, ""}, // never followed
        {"/big", false, 200, ""},        // past the cap
        {"/cut", false, 200, ""},        // connection cut mid-body
        {"/hang", false, 0, ""},         // the whole-request limit fires
        {"/trickle", false, 200, ""},    // a byte every 0.2 s: no stall, yet the whole limit fires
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
    ExpectWatchedRequests(*Ports.Http, [this](const char* path) { return Server.Url(path); });
}

TEST_F(TLinuxUpdate, ADownloadThatTakesTooLongOrIsCancelledEndsWithNothingLeft)
{
    ASSERT_TRUE(Server.Running());
    struct TCase {
        const char* What;
        int CancelAtUpdate; // the player cancels when the window shows this update; 0: never
        bool NetworkErrorShown;
    };
    const TCase cases[] = {
        {"a byte every 0.2 s until the whole-download limit", 0, true},
        {"cancelled by the player", 3, false},
    };
    for (const auto& c : cases) {
        TRecordedCheck check(Ports, Dir + "/vk", Server.PublicKeyHex());
        check.Dialogs.CancelAtUpdate = c.CancelAtUpdate;
        TUpdateSettings settings;
        settings.VersionUrl = Server.Url("/doc/1.2.0.1");
        settings.ExecutableUrl = Server.Url("/trickle");
        settings.ExecutableLimits.TotalTimeout = 3s; // stands for the ten minutes
        settings.SettingsFile = FromUtf8(Dir + "/lander.ini");

        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(CheckForUpdate(check.Ports, TUpdateHooks{}, settings), TUpdateOutcome::Failed) << c.What;
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << c.What;
        EXPECT_TRUE(Ports.Files->List(FromUtf8(Dir), L"vk*").empty()) << c.What;
        EXPECT_TRUE(check.Processes.Started.empty()) << c.What;
        EXPECT_EQ(check.Logged(L"message \u7f51\u7edc\u51fa\u9519!"), c.NetworkErrorShown) << c.What;
        EXPECT_TRUE(check.Logged(L"progress closed")) << c.What;
    }
}

TEST_F(TLinuxUpdate, CheckDownloadsVerifiesAndStarts)
{
    ASSERT_TRUE(Server.Running());
    struct TCase {
        const char* What;
        std::string Document; // path of the version document
        std::string Program;  // path of the program
        std::string Key;      // trusted key; "server" = the server's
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
        {"two keys, the server's the next one", "/doc/1.2.0.1", "/exe/good", std::string(64, 'a') + ", next",
         TUpdateOutcome::UpdateStarted, true},
        {"two other keys", "/doc/1.2.0.1", "/exe/good", std::string(64, 'a') + "," + std::string(64, 'b'),
         TUpdateOutcome::Failed, false},
        {"a malformed list", "/doc/1.2.0.1", "/exe/good", "next,", TUpdateOutcome::Failed, false},
        {"program missing", "/doc/1.2.0.1", "/status/404", "server", TUpdateOutcome::Failed, false},
    };
    for (const auto& c : cases) {
        const std::string exe = Dir + "/vk";
        std::string key = c.Key == "server" ? Server.PublicKeyHex() : c.Key;
        if (const auto next = key.find("next"); next != std::string::npos)
            key.replace(next, 4, Server.PublicKeyHex());
        TRecordedCheck check(Ports, exe, key);
        TUpdateSettings settings;
        settings.VersionUrl = Server.Url(c.Document);
        settings.ExecutableUrl = Server.Url(c.Program);
        settings.VersionLimits.TotalTimeout = 5s;
        settings.ExecutableLimits.StallTimeout = 5s;
        settings.SettingsFile = FromUtf8(Dir + "/lander.ini");
        Ports.Files->RemoveFile(settings.SettingsFile); // no refusal of an earlier case
        // What a launcher killed during an earlier download left behind.
        const std::string left = exe + "_update.exe.~4194305.download";
        ASSERT_TRUE(Ports.Files->WriteAll(FromUtf8(left), {'M', 'Z'}));

        EXPECT_EQ(CheckForUpdate(check.Ports, TUpdateHooks{}, settings), c.Outcome) << c.What;
        EXPECT_EQ(check.Processes.Started.size(), c.Started ? 1u : 0u) << c.What;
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
            EXPECT_EQ(check.Processes.Started[0].Program, update);
            Ports.Files->RemoveFile(update);
        }
    }
}

// A version document or a program cut on its way is not taken for whole: the
// update does not go on from a cut document, and a cut program (here one that
// its signature answer vouches for as it arrives) is neither kept nor started.
TEST_F(TLinuxUpdate, ACutDocumentOrProgramIsNotTaken)
{
    ASSERT_TRUE(Server.Running());
    struct TCase {
        const char* What;
        std::string Document;
        std::string Program;
        bool ProgramAsked; // the program's download began
    };
    const TCase cases[] = {
        {"document cut short of its length", "/short/doc/1.2.0.1", "/exe/good", false},
        {"document without its last chunk", "/chunkcut/doc/1.2.0.1", "/exe/good", false},
        {"program cut short of its length", "/doc/1.2.0.1", "/short/exe/good", true},
        {"program without its last chunk", "/doc/1.2.0.1", "/chunkcut/exe/good", true},
    };
    for (const auto& c : cases) {
        const std::string exe = Dir + "/vk";
        TRecordedCheck check(Ports, exe, Server.PublicKeyHex());
        TUpdateSettings settings;
        settings.VersionUrl = Server.Url(c.Document);
        settings.ExecutableUrl = Server.Url(c.Program);
        settings.VersionLimits.TotalTimeout = 5s;
        settings.ExecutableLimits.StallTimeout = 5s;
        settings.SettingsFile = FromUtf8(Dir + "/lander.ini");
        Ports.Files->RemoveFile(settings.SettingsFile); // no refusal of an earlier case

        EXPECT_EQ(CheckForUpdate(check.Ports, TUpdateHooks{}, settings), TUpdateOutcome::Failed) << c.What;
        EXPECT_TRUE(check.Processes.Started.empty()) << c.What;
        EXPECT_EQ(check.Logged(L"progress closed"), c.ProgramAsked) << c.What;
        EXPECT_EQ(check.Logged(L"message \u7f51\u7edc\u51fa\u9519!"), c.ProgramAsked) << c.What;
        EXPECT_TRUE(Ports.Files->List(FromUtf8(Dir), L"vk*").empty()) << c.What << ": nothing of it stays";
    }
}

TEST_F(TLinuxUpdate, ASignedDownloadTheSystemCannotStartIsRemoved)
{
    ASSERT_TRUE(Server.Running());
    // The server's program is not one this system runs (it starts with "MZ"):
    // the real process port fails to start it.
    const auto platform = CreatePlatform(0, nullptr);
    TRecordedCheck check(Ports, Dir + "/vk", Server.PublicKeyHex());
    check.Ports.Processes = platform->Ports().Processes;
    TUpdateSettings settings;
    settings.VersionUrl = Server.Url("/doc/1.2.0.1");
    settings.ExecutableUrl = Server.Url("/exe/good");
    settings.SettingsFile = FromUtf8(Dir + "/lander.ini");

    EXPECT_EQ(CheckForUpdate(check.Ports, TUpdateHooks{}, settings), TUpdateOutcome::NoUpdate);
    EXPECT_TRUE(Ports.Files->List(FromUtf8(Dir), L"vk*").empty()) << "no file is left to start next time";
    ASSERT_FALSE(check.Events.Log.empty());
    EXPECT_EQ(check.Events.Log.back().rfind(L"message ", 0), 0u);
    EXPECT_FALSE(check.Logged(L"terminate")) << "the program runs on";
}

// A refused download is said once and remembered in the real settings file:
// while the server keeps the same file, later starts ask it with a
// conditional request through libsoup and download nothing; a changed file
// is checked again, and a good one is started.
TEST(TLinuxRefusedUpdate, ARefusedUpdateIsSaidOnceAndTheSameFileIsNotFetchedAgain)
{
    char pattern[] = "/tmp/zv-refused-XXXXXX";
    const std::string dir = ::mkdtemp(pattern);
    ::mkdir((dir + "/served").c_str(), 0700);
    ::setenv("ZV_UPDATE_SERVED", (dir + "/served").c_str(), 1); // read by the server as it starts
    ::setenv("http_proxy", "", 1);
    TUpdateServer server;
    ::unsetenv("ZV_UPDATE_SERVED");
    ASSERT_TRUE(server.Running());
    const auto system = CreateSystemServices(0, nullptr);
    TPorts real;
    system->FillPorts(real);
    const std::wstring served = FromUtf8(dir + "/served/changing");
    int changes = 0;
    // The served file becomes a program of version 1.2.0.1 with this text in
    // it, with a later change time.
    const auto serve = [&](const std::string& text) {
        const std::string body = "MZ " + text + " \x7fZV-FILE-VERSION:1.2.0.1" + std::string(1, '\0') + text;
        ASSERT_TRUE(real.Files->WriteAll(served, std::vector<std::uint8_t>(body.begin(), body.end())));
        const timespec later[2] = {{std::time(nullptr) + 86400 * ++changes, 0},
                                   {std::time(nullptr) + 86400 * changes, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, ToUtf8(served).c_str(), later, 0), 0);
    };
    const auto servedBodies = [&] {
        const THttpResult count = real.Http->NewSession()->Get(server.Url("/servedcount/changing"), {});
        return std::string(count.Body.begin(), count.Body.end());
    };
    const std::wstring refusedText =
        L"message \u65b0\u7248\u672c\u6821\u9a8c\u5931\u8d25\uff0c\u8bf7\u7a0d\u540e\u91cd\u8bd5!";

    struct TStart {
        const char* What;
        const char* Serve; // the served program's text before the start; null: unchanged
        bool Trusted;      // the program trusts the server's key (else another)
        TUpdateOutcome Outcome;
        // The server's count of answers that began to send the file, after the
        // start: a probe that finds the file changed is one (left after its
        // headers), its download another.
        const char* Bodies;
    };
    using enum TUpdateOutcome;
    const TStart starts[] = {
        {"signed by a key it does not trust: refused and said", "first", false, Failed, "1"},
        {"the same file: nothing fetched or said", nullptr, false, NoUpdate, "1"},
        {"once more", nullptr, false, NoUpdate, "1"},
        {"the file changed: fetched and refused again", "second file", false, Failed, "3"},
        {"the changed file again", nullptr, false, NoUpdate, "3"},
        {"changed again, and signed by a trusted key: started", "third", true, UpdateStarted, "5"},
    };
    for (const auto& start : starts) {
        if (start.Serve != nullptr)
            serve(start.Serve);
        TRecordedCheck check(real, dir + "/vk", start.Trusted ? server.PublicKeyHex() : std::string(64, 'a'));
        TUpdateSettings settings;
        settings.VersionUrl = server.Url("/doc/1.2.0.1");
        settings.ExecutableUrl = server.Url("/served/changing");
        settings.SettingsFile = FromUtf8(dir + "/lander.ini");

        EXPECT_EQ(CheckForUpdate(check.Ports, TUpdateHooks{}, settings), start.Outcome) << start.What;
        EXPECT_EQ(servedBodies(), start.Bodies) << start.What;
        const auto messages = std::count_if(check.Events.Log.begin(), check.Events.Log.end(),
                                            [](const std::wstring& line) { return line.rfind(L"message ", 0) == 0; });
        EXPECT_EQ(check.Logged(refusedText), start.Outcome == Failed) << start.What;
        EXPECT_EQ(messages, start.Outcome == NoUpdate ? 0 : (start.Outcome == Failed ? 2 : 1))
            << start.What << ": the notice, then the refusal";
        real.Files->RemoveFile(FromUtf8(dir + "/vk_update.exe"));
    }
    std::system(("rm -rf '" + dir + "'").c_str());
}

} // namespace
