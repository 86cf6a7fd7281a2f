// A release of tools/release/make-release taken by the previous version's
// update check under Wine: WinHTTP against the served release folder,
// WinVerifyTrust with the certificate pinned, the real start of the new
// launcher, which takes the old file name. The server, the release and the
// keys come from tests/release/with-release.sh (the win32.release test).
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/TextUtf8.h"
#include "common/uPublicConfig.h"
#include "fakes/FakeUpdatePorts.h"
#include "platform/IFileSystem.h"
#include "platform/IKnownFolders.h"
#include "platform/SystemServices.h"
#include "platform/win32/Processes.h"
#include "platform/win32/TrustedRoot.h"
#include "platform/win32/WinTrustVerifier.h"
#include "update/uUpdate.h"

namespace {

using namespace std::chrono_literals;

// Prefixes "Z:" and turns every slash into a backslash, so a Unix path handed over by the script
// opens through Wine's Z: drive; for example "/tmp/rel/a.cer" becomes "Z:\tmp\rel\a.cer".
std::wstring FromUnixPath(const std::string& path)
{
    std::wstring wide = L"Z:" + FromUtf8(path);
    for (auto& c : wide)
        if (c == L'/')
            c = L'\\';
    return wide;
}

// The real processes port, keeping the ids of what it started.
class TStartedProcesses final : public IProcesses {
public:
    // Ids in the order Start returned them. A taken release must leave exactly one here, and
    // Started[0] is the new launcher the test looks for and then terminates.
    std::vector<std::uint32_t> Started;
    std::uint32_t CurrentProcessId() const override { return FReal.CurrentProcessId(); }
    std::optional<std::vector<TProcessEntry>> Snapshot() const override { return FReal.Snapshot(); }
    bool WaitForExit(std::uint32_t id, std::chrono::milliseconds timeout) override
    {
        return FReal.WaitForExit(id, timeout);
    }
    bool Terminate(std::uint32_t id, std::uint32_t code) override { return FReal.Terminate(id, code); }
    // Forwards to the real port and records whatever id it returns, so the launcher the update
    // check starts can be found after CheckForUpdate returns.
    std::uint32_t Start(const TStartRequest& request) override
    {
        Started.push_back(FReal.Start(request));
        return Started.back();
    }
    std::vector<std::uint8_t> EncodeScript(const std::wstring& text) const override { return FReal.EncodeScript(text); }
    std::uint32_t StartScript(const std::wstring& script, unsigned flags) override
    {
        return FReal.StartScript(script, flags);
    }

private:
    TWinProcesses FReal;
};

std::optional<TFileVersion> ParseVersion(const std::string& text)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    char dot = 0;
    std::istringstream in(text);
    if (!(in >> a >> dot >> b >> dot >> c >> dot >> d))
        return std::nullopt;
    return TFileVersion{(a << 16) | b, (c << 16) | d};
}

// Calls done first and then every 200 ms. It returns true as soon as done does, and false once the
// limit has passed with done still false.
bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(200ms);
    }
    return true;
}

TEST(TWinRelease, ThePinnedPreviousVersionTakesTheReleaseAndRefusesAnotherKeyOrAnOlderProgram)
{
    // All five values come from the release script. If any is missing, the test is skipped rather
    // than failed.
    const char* server = std::getenv("ZV_RELEASE_SERVER");
    const char* roots = std::getenv("ZV_RELEASE_ROOTS");
    const char* pin = std::getenv("ZV_RELEASE_PIN");
    const char* oldVersion = std::getenv("ZV_RELEASE_OLD");
    const char* program = std::getenv("ZV_RELEASE_PROGRAM");
    if (server == nullptr || roots == nullptr || pin == nullptr || oldVersion == nullptr || program == nullptr)
        GTEST_SKIP() << "no release served (run through tests/release/with-release.sh)";
    // The real services of this system. Each case copies their ports and replaces only the
    // update's observers, the processes, the command line and the verifier.
    const auto system = CreateSystemServices(0, nullptr);
    TPorts base;
    system->FillPorts(base);
    // Both test publishers are trusted roots, as real ones chain to one: only the pin tells them apart.
    std::vector<std::unique_ptr<TTrustedRoot>> trusted;
    // Each whitespace-separated path names a certificate file. Its TTrustedRoot stays in trusted
    // for the whole test, so the root stays added while every case runs.
    std::istringstream rootList(roots);
    for (std::string root; rootList >> root;) {
        const auto certificate = base.Files->ReadAll(FromUnixPath(root));
        ASSERT_TRUE(certificate.has_value()) << root;
        trusted.push_back(std::make_unique<TTrustedRoot>(*certificate));
        ASSERT_TRUE(trusted.back()->Added()) << root;
    }
    // The product URLs begin with this prefix. Cutting it off leaves only their path, which is
    // appended to the served address below.
    const std::wstring host = std::wstring(L"http://") + BuildConfig::DownloadHost;

    // "rollback": the previous program, signed with the pinned certificate,
    // served as the new version.
    struct TCase {
        const wchar_t* Release;
        bool Taken;
    };
    // Only "good" is taken. "other" is signed by the second trusted publisher and fails only on
    // the pin. "rollback" must fail although its signer is the pinned one.
    for (const TCase c : {TCase{L"good", true}, TCase{L"other", false}, TCase{L"rollback", false}}) {
        // A folder per case, so a file left by one case cannot satisfy or spoil the next.
        const std::wstring dir = base.Folders->TempDir() + L"zv-release-" + c.Release + L"\\";
        base.Files->MakeDirectory(dir);
        const std::wstring exe = dir + L"vk.exe";
        // The test executable itself plays the installed old program. oldBytes lets the refused
        // cases prove it was left byte for byte.
        ASSERT_TRUE(base.Files->CopyFileTo(base.CommandLine->ExecutablePath(), exe, false));
        const auto oldBytes = base.Files->ReadAll(exe);

        TUpdateEvents events;
        TRecordingDispatcher dispatcher(events);
        TRecordingDialogs dialogs(events);
        TRecordingApplication application(events);
        TStartedProcesses processes;
        TSettableCommandLine commandLine;
        commandLine.Path = exe;
        // The running version is the previous release's, so the served version must be above it to
        // count as an update.
        commandLine.Version = ParseVersion(oldVersion);
        TWinTrustSignatures verifier(FromUtf8(pin)); // as the previous version's build setting pins it
        TPorts ports = base;
        ports.Dispatcher = &dispatcher;
        ports.Dialogs = &dialogs;
        ports.Application = &application;
        ports.Processes = &processes;
        ports.CommandLine = &commandLine;
        ports.Signatures = &verifier;
        // The product's addresses, with the loopback server in the host's place.
        const std::wstring served = FromUtf8(server) + L"/" + c.Release + L"/" + BuildConfig::DownloadHost;
        TUpdateSettings settings;
        settings.VersionUrl = served + VersionIniUrl.substr(host.size());
        settings.ExecutableUrl = served + UpdateExeUrl.substr(host.size());
        settings.SettingsFile = dir + L"lander.ini";

        const TUpdateOutcome outcome = CheckForUpdate(ports, TUpdateHooks{}, settings);
        // A taken update is first saved beside the old file under this name. The new launcher must
        // remove it once it has taken the old name.
        const std::wstring update = exe + L"_update.exe";
        if (c.Taken) {
            ASSERT_EQ(outcome, TUpdateOutcome::UpdateStarted) << ToUtf8(c.Release);
            ASSERT_EQ(processes.Started.size(), 1u);
            // The new process deletes the old file and takes its name.
            const auto released = base.Files->ReadAll(FromUnixPath(program));
            ASSERT_TRUE(released.has_value());
            EXPECT_TRUE(
                WaitUntil([&] { return !base.Files->FileExists(update) && base.Files->ReadAll(exe) == released; }, 90s))
                << "the new launcher did not take the old name";
            // The launcher counts as running only if its id is in a fresh process snapshot. A
            // failed snapshot leaves running false.
            bool running = false;
            if (const auto snapshot = processes.Snapshot())
                for (const auto& p : *snapshot)
                    running = running || p.Id == processes.Started[0];
            EXPECT_TRUE(running) << "the new launcher does not run";
            // Ended here so that its file can be removed below.
            processes.Terminate(processes.Started[0], 0);
        } else {
            EXPECT_EQ(outcome, TUpdateOutcome::Failed);
            EXPECT_TRUE(processes.Started.empty());
            EXPECT_FALSE(base.Files->FileExists(update));
            EXPECT_EQ(base.Files->ReadAll(exe), oldBytes) << "the old program was changed";
        }
        // Removal is retried for up to 10 s until it succeeds. The result of the wait is not
        // checked.
        WaitUntil([&] { return base.Files->RemoveFile(exe); }, 10s);
        // The other files the case left are removed first, so that the folder is empty and can be
        // removed.
        for (const auto& e : base.Files->List(dir, L"*"))
            base.Files->RemoveFile(dir + e.Name);
        base.Files->RemoveEmptyDirectory(dir);
    }
}

} // namespace
