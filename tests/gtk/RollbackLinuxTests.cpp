// Real Linux programs of two versions, signed with the trusted key and
// served by the loopback download server: only the program that itself
// carries the advertised version, above the running one, is started. An
// older signed program served under a new version's name (what anyone on
// the plain-HTTP way to the version document can do) is refused as a bad
// signature is.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "UpdateServer.h"
#include "common/TextUtf8.h"
#include "fakes/FakeUpdatePorts.h"
#include "platform/IFileSystem.h"
#include "platform/Ports.h"
#include "platform/SystemServices.h"
#include "platform/gtk/SodiumVerifier.h"
#include "platform/gtk/VersionRecord.h"
#include "update/uUpdate.h"

namespace {

using namespace std::chrono_literals;

// Both programs are read as bytes for their version records and copied into the served folder;
// NewerProgram's path comes from the build.
const std::string OlderProgram = ZV_BINARY_DIR "/ZenqoVarkon"; // this build: 1.2.0.0 unless set otherwise
const std::string NewerProgram = ZV_NEWER_PROGRAM;             // the same sources, one version above

// Returns the single well-formed version record in the bytes, or nullopt when there is none, a
// malformed one, or two that disagree.
std::optional<TFileVersion> RecordIn(const std::vector<std::uint8_t>& bytes)
{
    return FindVersionRecord(std::span(bytes.data(), bytes.size()));
}

// Copies every character, zero bytes included, so records built with nul below keep their
// terminator.
std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST(LinuxVersionRecord, RecordsInBytes)
{
    const std::string m(VersionRecordMarker);
    // A one-character string, so concatenation keeps the zero byte; a "\0" literal would add
    // nothing.
    const std::string nul(1, '\0');
    struct TCase {
        std::string Bytes;
        std::optional<TFileVersion> Version;
    };
    const TCase cases[] = {
        {"x" + m + "1.2.0.1" + nul + "y", TFileVersion{0x00010002, 1}},
        {m + "65535.0.10.99" + nul, TFileVersion{0xFFFF0000, 0x000A0063}},
        {m + nul + "z" + m + "1.2.0.1" + nul, TFileVersion{0x00010002, 1}},       // the marker alone is no record
        {m + "1.2.0.1" + nul + m + "1.2.0.1" + nul, TFileVersion{0x00010002, 1}}, // one version twice
        {m + "1.2.0.1" + nul + m + "1.2.0.0" + nul, std::nullopt},                // two versions
        {"no record here", std::nullopt},
        {m + "1.2.0.1", std::nullopt}, // cut before its NUL
        {m + "1.2.0" + nul, std::nullopt},
        {m + "1.2.0.1.5" + nul, std::nullopt},
        {m + "1.2.0.01" + nul, std::nullopt},
        {m + "1.2.0.65536" + nul, std::nullopt},
        {m + "1.2.0.1x" + nul, std::nullopt},
        {m + " 1.2.0.1" + nul, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordIn(Bytes(c.Bytes)), c.Version) << c.Bytes;
}

// The newer build differs only in the low half of Ls, one above the older's, which the cases below
// rely on.
TEST(LinuxVersionRecord, TheBuiltProgramCarriesItsOwnVersion)
{
    const auto system = CreateSystemServices(0, nullptr);
    TPorts ports;
    system->FillPorts(ports);
    const auto older = ports.Files->ReadAll(FromUtf8(OlderProgram));
    const auto newer = ports.Files->ReadAll(FromUtf8(NewerProgram));
    ASSERT_TRUE(older && newer);
    const auto olderVersion = RecordIn(*older);
    const auto newerVersion = RecordIn(*newer);
    ASSERT_TRUE(olderVersion && newerVersion);
    EXPECT_EQ(newerVersion->Ls, olderVersion->Ls + 1);
    EXPECT_EQ(newerVersion->Ms, olderVersion->Ms);
    // The running program reads the same record.
    EXPECT_EQ(ports.CommandLine->ExecutableVersion(), olderVersion);
}

// Dir is declared first, so MakeDir runs before System is created and before any TUpdateServer
// starts in a test.
struct TLinuxRollback : ::testing::Test {
    std::string Dir = MakeDir();
    std::unique_ptr<ISystemServices> System = CreateSystemServices(0, nullptr);
    TPorts Ports;

    static std::string MakeDir()
    {
        // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array, not a
        // literal.
        char pattern[] = "/tmp/zv-rollback-XXXXXX";
        const std::string dir = ::mkdtemp(pattern);
        ::mkdir((dir + "/served").c_str(), 0700);
        ::setenv("ZV_UPDATE_SERVED", (dir + "/served").c_str(), 1); // read by the server as it starts
        ::setenv("http_proxy", "", 1);
        return dir;
    }
    TLinuxRollback() { System->FillPorts(Ports); }
    // Removes the whole temporary folder, served copies and settings file included, after each
    // test.
    ~TLinuxRollback() override
    {
        ::unsetenv("ZV_UPDATE_SERVED");
        std::system(("rm -rf '" + Dir + "'").c_str());
    }
};

TEST_F(TLinuxRollback, AnOlderSignedProgramServedAsTheNewVersionIsRefused)
{
    // The server serves these files from the folder that ZV_UPDATE_SERVED names, under the names
    // older and newer.
    for (const auto& [name, from] : {std::pair{"older", OlderProgram}, std::pair{"newer", NewerProgram}}) {
        const auto bytes = Ports.Files->ReadAll(FromUtf8(from));
        ASSERT_TRUE(bytes.has_value()) << from;
        ASSERT_TRUE(Ports.Files->WriteAll(FromUtf8(Dir + "/served/" + name), *bytes));
    }
    // A script with no version record, for the case of a file that has no version at all.
    ASSERT_TRUE(Ports.Files->WriteAll(FromUtf8(Dir + "/served/plain"), Bytes("#!/bin/sh\nexit 0\n")));
    TUpdateServer server;
    ASSERT_TRUE(server.Running());
    const auto older = RecordIn(*Ports.Files->ReadAll(FromUtf8(OlderProgram)));
    const auto newer = RecordIn(*Ports.Files->ReadAll(FromUtf8(NewerProgram)));
    ASSERT_TRUE(older && newer);
    auto text = [](const TFileVersion& v) {
        return std::to_string(v.Ms >> 16) + "." + std::to_string(v.Ms & 0xFFFF) + "." + std::to_string(v.Ls >> 16) +
               "." + std::to_string(v.Ls & 0xFFFF);
    };
    // One revision above the newer build, so a running newer program sees an advertised version
    // above its own while the older file is served.
    const TFileVersion afterNewer{newer->Ms, newer->Ls + 1};

    struct TCase {
        const char* What;
        TFileVersion Running;
        TFileVersion Advertised;
        const char* Served;
        bool Started;
    };
    const TCase cases[] = {
        {"the newer program as the newer version", *older, *newer, "newer", true},
        {"the running program's own version as the newer one", *older, *newer, "older", false},
        {"an older program under a version above the running one", *newer, afterNewer, "older", false},
        {"a signed file without a version", *older, *newer, "plain", false},
    };
    // Each case gets fresh recording fakes that write into one shared events log; the copied ports
    // keep the real files and HTTP and swap in only these.
    for (const auto& c : cases) {
        TUpdateEvents events;
        TRecordingDispatcher dispatcher(events);
        TRecordingProcesses processes(events);
        TRecordingDialogs dialogs(events);
        TRecordingApplication application(events);
        TSettableCommandLine commandLine;
        // Checks signatures against the key the loopback server signs with, so the refused cases
        // fail on version, not on the key.
        TSodiumVerifier verifier(server.PublicKeyHex());
        const std::string exe = Dir + "/vk";
        commandLine.Path = FromUtf8(exe);
        commandLine.Version = c.Running;
        TPorts ports = Ports;
        ports.Dispatcher = &dispatcher;
        ports.Processes = &processes;
        ports.Dialogs = &dialogs;
        ports.Application = &application;
        ports.CommandLine = &commandLine;
        ports.Signatures = &verifier;
        TUpdateSettings settings;
        settings.VersionUrl = server.Url("/doc/" + text(c.Advertised));
        settings.ExecutableUrl = server.Url(std::string("/served/") + c.Served);
        settings.SettingsFile = FromUtf8(Dir + "/lander.ini");
        Ports.Files->RemoveFile(settings.SettingsFile); // no refusal of an earlier case

        // The running version comes from commandLine.Version, the advertised one from the version
        // document's address, and the downloaded file from ExecutableUrl.
        const TUpdateOutcome outcome = CheckForUpdate(ports, TUpdateHooks{}, settings);
        EXPECT_EQ(outcome, c.Started ? TUpdateOutcome::UpdateStarted : TUpdateOutcome::Failed) << c.What;
        EXPECT_EQ(processes.Started.size(), c.Started ? 1u : 0u) << c.What;
        const std::wstring update = FromUtf8(exe + "_update.exe");
        // The download lands beside exe as vk_update.exe; the vk* listing shows it is the only
        // file left, and only when the update started.
        EXPECT_EQ(Ports.Files->FileExists(update), c.Started) << c.What;
        EXPECT_EQ(Ports.Files->List(FromUtf8(Dir), L"vk*").size(), c.Started ? 1u : 0u)
            << c.What << ": a refused download leaves nothing";
        // After the notice of the new version, only the refusal is said, as after a bad signature.
        ASSERT_FALSE(events.Log.empty());
        // The notice of the new version is one message; a refusal adds exactly one more, so
        // refused cases count two.
        EXPECT_EQ(std::count_if(events.Log.begin(), events.Log.end(),
                                [](const std::wstring& line) { return line.rfind(L"message ", 0) == 0; }),
                  c.Started ? 1 : 2)
            << c.What;
        if (!c.Started) {
            EXPECT_EQ(events.Log.back(),
                      L"message \u65b0\u7248\u672c\u6821\u9a8c\u5931\u8d25\uff0c\u8bf7\u7a0d\u540e\u91cd\u8bd5!")
                << c.What;
        }
        if (c.Started) {
            // The started file is byte for byte the newer build, then removed so the next case's
            // existence check starts from no file.
            EXPECT_EQ(Ports.Files->ReadAll(update), Ports.Files->ReadAll(FromUtf8(NewerProgram)));
            Ports.Files->RemoveFile(update);
        }
    }
}

} // namespace
