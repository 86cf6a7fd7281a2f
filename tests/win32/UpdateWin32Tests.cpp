// WinHTTP and WinVerifyTrust of the update check, under Wine. The loopback
// server and the signed executables come from tests/update/with-update-server.sh;
// without them those cases are skipped (they run as the win32.update test).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/AsciiCase.h"
#include "common/Paths.h"
#include "common/PublisherPins.h"
#include "common/TextUtf8.h"
#include "platform/ICommandLine.h"
#include "platform/IFileSystem.h"
#include "platform/IHttpClient.h"
#include "platform/IKnownFolders.h"
#include "platform/SystemServices.h"
#include "platform/win32/Handles.h"
#include "platform/win32/PeVersion.h"
#include "platform/win32/TrustedRoot.h"
#include "platform/win32/WinTrustVerifier.h"
#include "WindowTestSupport.h"
#include "fakes/FakeUpdatePorts.h"
#include "platform/IDialogs.h"
#include "platform/Ports.h"
#include "update/HttpWatchCases.h"
#include "update/UpdateVerdict.h"
#include "update/uUpdate.h"

namespace {

using namespace std::chrono_literals;

// A Unix path of the test environment as Wine shows it.
std::wstring FromUnixPath(const char* path)
{
    // For example, "/srv/a/A.exe" becomes "Z:\srv\a\A.exe", the same file seen through Wine's Z:
    // drive.
    std::wstring wide = L"Z:" + FromUtf8(path);
    for (auto& c : wide)
        if (c == L'/')
            c = L'\\';
    return wide;
}

// Each test gets a fresh, empty folder under the temporary directory. Its name carries a
// steady-clock count, so folders of separate runs do not collide. The destructor empties and
// removes it again.
struct TWinUpdate : ::testing::Test {
    std::unique_ptr<ISystemServices> System = CreateSystemServices(0, nullptr);
    TPorts Ports;
    std::wstring Dir;
    TWinUpdate()
    {
        System->FillPorts(Ports);
        Dir = Ports.Folders->TempDir() + L"zv-update-" +
              std::to_wstring(std::chrono::steady_clock::now().time_since_epoch().count()) + L"\\";
        Ports.Files->MakeDirectory(Dir);
    }
    // Removes only the files directly in Dir, then Dir itself. RemoveEmptyDirectory can only
    // succeed if a test left no subfolder.
    ~TWinUpdate() override
    {
        for (const auto& e : Ports.Files->List(Dir, L"*"))
            Ports.Files->RemoveFile(Dir + e.Name);
        Ports.Files->RemoveEmptyDirectory(Dir);
    }
    // Copies into Dir, so the fixture's destructor deletes the copy. A failed copy is recorded by
    // EXPECT_TRUE, and the path is still returned.
    std::wstring CopyHere(const std::wstring& from, const std::wstring& name)
    {
        EXPECT_TRUE(Ports.Files->CopyFileTo(from, Dir + name, false));
        return Dir + name;
    }
};

TEST_F(TWinUpdate, UnsignedFilesAreRefused)
{
    // The test executable is a real program, but unsigned.
    const std::wstring unsigned_ = CopyHere(Ports.CommandLine->ExecutablePath(), L"unsigned.exe");
    const std::string text = "not a program";
    ASSERT_TRUE(Ports.Files->WriteAll(Dir + L"text.exe", std::vector<std::uint8_t>(text.begin(), text.end())));
    // The pin is 64 hex digits, the length of a SHA-256 in hex. Every call here must fail before
    // any pin comparison could matter.
    TWinTrustSignatures verifier(std::wstring(64, L'a'));
    // Must return null for each of three inputs: an unsigned program, bytes that are no program,
    // and a missing file.
    EXPECT_EQ(verifier.OpenVerified(unsigned_, {}), nullptr);
    EXPECT_EQ(verifier.OpenVerified(Dir + L"text.exe", {}), nullptr);
    EXPECT_EQ(verifier.OpenVerified(Dir + L"missing.exe", {}), nullptr);
    EXPECT_EQ(verifier.DetachedSignatureUrl(L"http://x/a.exe"), L"");
    EXPECT_FALSE(VerifiedSignerKeyPin(unsigned_).has_value());
}

// The signed test executables of with-update-server.sh, their publishers
// trusted as roots of the current user while the object lives (as a real
// publisher's chain would be).
struct TSignedFiles {
    std::vector<std::unique_ptr<TTrustedRoot>> Roots;
    std::map<std::string, std::wstring> Files; // "A", "B", "N", "R": copies in the test folder
    std::map<std::string, std::wstring> Pins;  // SHA-256 of their keys (SubjectPublicKeyInfo), as openssl makes it
    bool Ready = false;
};

// Each of the four publishers needs three environment values: the signed file, its root
// certificate and its key pin. The first missing value, unreadable certificate or root that cannot
// be added returns at once with Ready still false. Any roots already added stay held in the
// returned object until it is destroyed.
TSignedFiles LoadSignedFiles(TWinUpdate& test)
{
    TSignedFiles signedFiles;
    for (const std::string who : {"A", "B", "N", "R"}) {
        const char* file = std::getenv(("ZV_SIGNED_" + who).c_str());
        const char* root = std::getenv(("ZV_ROOT_" + who).c_str());
        const char* pin = std::getenv(("ZV_PIN_" + who).c_str());
        if (file == nullptr || root == nullptr || pin == nullptr)
            return signedFiles;
        const auto der = test.Ports.Files->ReadAll(FromUnixPath(root));
        if (!der)
            return signedFiles;
        signedFiles.Roots.push_back(std::make_unique<TTrustedRoot>(*der));
        if (!signedFiles.Roots.back()->Added())
            return signedFiles;
        // Copied into the fixture's folder, so the copy is removed with it.
        signedFiles.Files[who] = test.CopyHere(FromUnixPath(file), FromUtf8(who) + L".exe");
        signedFiles.Pins[who] = FromUtf8(pin);
    }
    signedFiles.Ready = true;
    return signedFiles;
}

TEST_F(TWinUpdate, OnlyThePinnedPublisherIsAccepted)
{
    TSignedFiles files = LoadSignedFiles(*this);
    if (!files.Ready)
        GTEST_SKIP() << "no signed test executables (run through tests/update/with-update-server.sh)";
    // The pin text from the environment must parse to exactly the one key pin that WinVerifyTrust
    // reports for that signed file.
    for (const auto& [who, pin] : files.Pins) {
        const auto signer = VerifiedSignerKeyPin(files.Files[who]);
        ASSERT_TRUE(signer.has_value()) << who;
        EXPECT_EQ(ParsePublisherPins(pin), std::vector<TKeyPin>{*signer}) << who;
    }
    const std::wstring unsignedProgram = CopyHere(Ports.CommandLine->ExecutablePath(), L"unsigned.exe");
    const std::wstring& a = files.Pins["A"];
    const std::wstring& b = files.Pins["B"];
    std::wstring colonsA;
    // Rewrites the pin as upper-case pairs joined by colons, for example "ab12cd" as "AB:12:CD".
    // It must still be accepted as the same pin.
    for (std::size_t i = 0; i < a.size(); i += 2)
        colonsA += (i == 0 ? L"" : L":") + AsciiUpperCase(a.substr(i, 2));

    // The key is the publisher: R (A's key in a renewed certificate) passes
    // wherever A does; N carries A's subject name with a key of its own.
    struct TCase {
        const char* What;
        std::wstring Pins;      // the build setting's text
        std::wstring Reference; // whose signer is the pin when there is none ("A": the file signed by A)
        bool A, B, N, R;        // which files pass
    };
    const TCase cases[] = {
        {"pinned A", a, L"", true, false, false, true},
        {"pinned A, upper case, colons", colonsA, L"", true, false, false, true},
        {"pinned B and A: the next key ahead of a key change", b + L", " + a, L"", true, true, false, true},
        {"a pin wins over a signed program's own", b, L"A", false, true, false, false},
        {"no pin, program signed by A", L"", L"A", true, false, false, true},
        {"no pin, unsigned program", L"", unsignedProgram, false, false, false, false},
        {"malformed pin", a + L",nonsense", L"", false, false, false, false},
    };
    for (const auto& c : cases) {
        // Reference "A" stands for A's signed file. Any other reference, empty or the unsigned
        // program's path, is passed as it is.
        TWinTrustSignatures verifier(c.Pins, c.Reference == L"A" ? files.Files["A"] : c.Reference);
        for (const auto& [who, expected] :
             {std::pair{"A", c.A}, std::pair{"B", c.B}, std::pair{"N", c.N}, std::pair{"R", c.R}})
            EXPECT_EQ(verifier.OpenVerified(files.Files[who], {}) != nullptr, expected) << c.What << ": " << who;
    }

    // A changed byte breaks the signature.
    auto bytes = Ports.Files->ReadAll(files.Files["A"]);
    ASSERT_TRUE(bytes.has_value());
    (*bytes)[bytes->size() / 2] ^= 0xFF;
    ASSERT_TRUE(Ports.Files->WriteAll(Dir + L"tampered.exe", *bytes));
    EXPECT_EQ(TWinTrustSignatures(a).OpenVerified(Dir + L"tampered.exe", {}), nullptr);
}

TEST_F(TWinUpdate, AVerifiedFileIsHeldAndNamedThroughItsHandle)
{
    TSignedFiles files = LoadSignedFiles(*this);
    if (!files.Ready)
        GTEST_SKIP() << "no signed test executables (run through tests/update/with-update-server.sh)";
    TWinTrustSignatures verifier(files.Pins["A"]);
    // The name matches that of an update download, so the move below mirrors the update check's
    // own rename.
    const std::wstring download = CopyHere(files.Files["A"], L"vk.exe_update.exe.~5.download");
    const std::wstring named = Dir + L"vk.exe_update.exe";
    // An older file already has the target name. MoveTo must replace it.
    ASSERT_TRUE(Ports.Files->WriteAll(named, {9})); // an older file under the name is replaced
    const auto original = Ports.Files->ReadAll(download);
    {
        const auto verified = verifier.OpenVerified(download, {});
        ASSERT_NE(verified, nullptr);
        // While it is held, nobody can change, replace or remove it.
        EXPECT_FALSE(Ports.Files->WriteAll(download, {1, 2, 3}));
        EXPECT_FALSE(Ports.Files->RemoveFile(download));
        EXPECT_FALSE(Ports.Files->MoveFileTo(download, Dir + L"elsewhere.exe"));
        // Renames through the held handle. The checks that follow show the file stays locked under
        // its new name as well.
        ASSERT_TRUE(verified->MoveTo(named));
        EXPECT_FALSE(Ports.Files->FileExists(download));
        EXPECT_EQ(Ports.Files->ReadAll(named), original);
        EXPECT_FALSE(Ports.Files->WriteAll(named, {1, 2, 3}));
        EXPECT_FALSE(Ports.Files->RemoveFile(named));
    }
    // Once verified is out of scope the hold is released, and removal succeeds.
    EXPECT_TRUE(Ports.Files->RemoveFile(named));
}

TEST_F(TWinUpdate, HttpAgainstTheLoopbackServer)
{
    const char* server = std::getenv("ZV_UPDATE_SERVER");
    if (server == nullptr)
        GTEST_SKIP() << "no loopback server (run through tests/update/with-update-server.sh)";
    int port = 0;
    // ZV_UPDATE_SERVER holds the loopback port as text. A value that does not parse leaves port at
    // 0 and fails the assertion below.
    std::istringstream(server) >> port;
    ASSERT_GT(port, 0);
    auto url = [port](const char* path) { return L"http://127.0.0.1:" + std::to_wstring(port) + FromUtf8(path); };
    // Each case ends by itself, at the latest when its limit passes.
    const THttpLimits limits{2s, 3s, 0s, 64 * 1024};
    const THttpLimits stall{2s, 0s, 1s, 1024};
    struct TCase {
        const char* Path;
        const THttpLimits& Limits;
        bool Ok;
        int Status;
        std::string BodyStart;
    };
    // A 200 with Ok false means the status arrived but the body was refused: too big, cut short,
    // too slow or stalled. Status 0 is expected where the case gives no status in time. A 302 is
    // reported, not followed.
    const TCase cases[] = {
        {"/doc/1.2.0.1", limits, true, 200, "[version]\r\ncurrentversion=1.2.0.1"},
        {"/headers", limits, true, 200, "text/html, */*\nMozilla/3.0 (compatible; Indy Library)\n"},
        {"/status/404", limits, false, 404, ""},
        {"/status/302", limits, false, 302, ""},
        {"/big", limits, false, 200, ""},
        {"/cut", limits, false, 200, ""},
        {"/hang", limits, false, 0, ""},
        {"/trickle", limits, false, 200, ""},
        {"/slowhead", limits, false, 0, ""},
        {"/hang", stall, false, 0, ""},
        {"/stall", stall, false, 200, ""},
    };
    for (const auto& c : cases) {
        const auto started = std::chrono::steady_clock::now();
        // A new session for each case, so nothing carries over from an earlier request.
        const THttpResult r = Ports.Http->NewSession()->Get(url(c.Path), c.Limits);
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(r.Ok, c.Ok) << c.Path << ": " << ToUtf8(r.Error);
        EXPECT_EQ(r.Status, c.Status) << c.Path;
        // Only the first BodyStart.size() bytes are compared. An empty BodyStart accepts any body.
        EXPECT_EQ(std::string(r.Body.begin(), r.Body.end()).substr(0, c.BodyStart.size()), c.BodyStart) << c.Path;
        // A case is held to its total timeout when it has one, and otherwise to its stall timeout.
        // The 1.5 s margin covers starting and closing the request.
        const auto limit = c.Limits.TotalTimeout.count() > 0 ? c.Limits.TotalTimeout : c.Limits.StallTimeout;
        EXPECT_LT(took, limit + 1500ms) << c.Path;
    }

    ExpectWatchedRequests(*Ports.Http, url);

    // One session keeps the cookie that /cookie/set gave it, so the check passes. A new session
    // has none, so the same check fails.
    auto session = Ports.Http->NewSession();
    EXPECT_TRUE(session->Get(url("/cookie/set"), limits).Ok);
    EXPECT_TRUE(session->Get(url("/cookie/check"), limits).Ok);
    EXPECT_FALSE(Ports.Http->NewSession()->Get(url("/cookie/check"), limits).Ok);
}

TEST_F(TWinUpdate, TheProgressWindowFollowsTheDownloadAndItsCancelEndsIt)
{
    const char* server = std::getenv("ZV_UPDATE_SERVER");
    if (server == nullptr)
        GTEST_SKIP() << "no loopback server (run through tests/update/with-update-server.sh)";
    int port = 0;
    std::istringstream(server) >> port;
    auto url = [port](const char* path) { return L"http://127.0.0.1:" + std::to_wstring(port) + FromUtf8(path); };
    // The real window, dispatcher and HTTP client; recorded boxes and processes.
    const auto platform = CreatePlatform(0, nullptr);
    TPorts ports = platform->Ports();
    TRecordedBoxes boxes(*ports.Dialogs);
    TUpdateEvents events;
    TRecordingProcesses processes(events);
    TRecordingApplication application(events);
    TSettableCommandLine commandLine;
    commandLine.Path = Dir + L"vk.exe";
    // The download is cancelled before it could complete, so this pin is never compared with a
    // signer.
    TWinTrustSignatures verifier(std::wstring(64, L'a'));
    ports.Dialogs = &boxes;
    ports.Processes = &processes;
    ports.Application = &application;
    ports.CommandLine = &commandLine;
    ports.Signatures = &verifier;
    TUpdateSettings settings;
    settings.VersionUrl = url("/doc/1.2.0.1");
    settings.ExecutableUrl = url("/trickle");     // a byte every 0.2 s
    settings.ExecutableLimits.TotalTimeout = 20s; // only a cancel ends it sooner
    settings.SettingsFile = Dir + L"lander.ini";

    // The player waits for the window, reads it, and presses its button.
    std::wstring detail;
    bool pressed = false;
    // The player polls for the progress window for up to 10 s. It then waits 1.5 s so that some
    // bytes have been counted. It reads the second Static control, saves a picture of the window
    // and clicks its first button. PostMessage keeps the player from blocking on the window's own
    // thread.
    std::thread player([&] {
        HWND window = nullptr;
        for (int i = 0; i < 100 && window == nullptr; ++i) {
            Sleep(100);
            window = FindWindowW(L"TZvProgress", nullptr);
        }
        if (window == nullptr)
            return;
        Sleep(1500);
        HWND text = FindWindowExW(window, nullptr, L"Static", nullptr);
        // The count is the Static control that follows the first one among the window's children.
        HWND count = text != nullptr ? FindWindowExW(window, text, L"Static", nullptr) : nullptr;
        wchar_t shown[128] = {};
        if (count != nullptr)
            GetWindowTextW(count, shown, 128);
        detail = shown;
        CreateDirectoryW(WinePath(ZV_BINARY_DIR "/shots").c_str(), nullptr);
        SaveScreenPng(RectOf(window), WinePath(ZV_BINARY_DIR "/shots/update-download.png"));
        PostMessageW(FindWindowExW(window, nullptr, L"Button", nullptr), BM_CLICK, 0, 0);
        // Read only after join, so the main thread sees the player's writes to it and to detail.
        pressed = true;
    });
    const auto started = std::chrono::steady_clock::now();
    const TUpdateOutcome outcome = CheckForUpdate(ports, TUpdateHooks{}, settings);
    const auto took = std::chrono::steady_clock::now() - started;
    player.join();

    ASSERT_TRUE(pressed) << "no progress window came up";
    EXPECT_EQ(detail.rfind(L"\u5df2\u4e0b\u8f7d ", 0), 0u) << ToUtf8(detail); // 已下载 ...
    EXPECT_EQ(outcome, TUpdateOutcome::Failed);
    // Well under the 20 s total timeout, so it was the cancel that ended the download.
    EXPECT_LT(took, 15s);
    ASSERT_EQ(boxes.Shown.size(), 1u) << "the notice of the new version, and no network error after a cancel";
    EXPECT_EQ(FindWindowW(L"TZvProgress", nullptr), nullptr) << "the window is gone";
    EXPECT_TRUE(processes.Started.empty());
    // No file starting with vk.exe is left: the partial download is gone as well.
    EXPECT_TRUE(Ports.Files->List(Dir, L"vk.exe*").empty());
}

// The version a verified program carries is read from the held file's own
// bytes; the update check starts a signed program only when that version is
// the advertised one, above the running one: the same signed program served
// under a newer version's name is refused.
TEST_F(TWinUpdate, TheVerifiedProgramsOwnVersionDecides)
{
    TSignedFiles files = LoadSignedFiles(*this);
    const char* server = std::getenv("ZV_UPDATE_SERVER");
    if (!files.Ready || server == nullptr)
        GTEST_SKIP() << "no signed test executables (run through tests/update/with-update-server.sh)";
    int port = 0;
    std::istringstream(server) >> port;
    auto url = [port](const std::string& path) {
        return L"http://127.0.0.1:" + std::to_wstring(port) + FromUtf8(path);
    };
    // The system's own reading of the signed program's version.
    const std::wstring& signedA = files.Files["A"];
    DWORD ignored = 0;
    // The system's size of the version resource. A file without one gives 0 and an empty buffer,
    // which fails the assertion below.
    std::vector<std::uint8_t> info(::GetFileVersionInfoSizeW(signedA.c_str(), &ignored));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_FALSE(info.empty());
    ASSERT_TRUE(::GetFileVersionInfoW(signedA.c_str(), 0, static_cast<DWORD>(info.size()), info.data()) &&
                ::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed != nullptr);
    // The version the system reads. The verifier's own reading, from the held file's bytes, must
    // match it.
    const TFileVersion own{fixed->dwFileVersionMS, fixed->dwFileVersionLS};

    TWinTrustSignatures verifier(files.Pins["A"]);
    {
        const auto verified = verifier.OpenVerified(signedA, {});
        ASSERT_NE(verified, nullptr);
        EXPECT_EQ(verified->FileVersion(), own);
    }
    auto text = [](const TFileVersion& v) {
        return std::to_string(v.Ms >> 16) + "." + std::to_string(v.Ms & 0xFFFF) + "." + std::to_string(v.Ls >> 16) +
               "." + std::to_string(v.Ls & 0xFFFF);
    };
    // below is under any real version. above is own with its last word raised by one, so it
    // differs from own only in the version that is advertised.
    const TFileVersion below{0, 0}, above{own.Ms, own.Ls + 1};
    struct TCase {
        const char* What;
        TFileVersion Running;
        TFileVersion Advertised;
        bool Started;
    };
    // Only the first case advertises the program's true version. The second advertises a version
    // the file does not carry. In the third, the file is older than the running version as well.
    const TCase cases[] = {
        {"the program's own version, above the running one", below, own, true},
        {"the same program under a newer version's name", own, above, false},
        {"an older program under a newer version's name", above, TFileVersion{above.Ms, above.Ls + 1}, false},
    };
    for (const auto& c : cases) {
        TUpdateEvents events;
        TRecordingDispatcher dispatcher(events);
        TRecordingProcesses processes(events);
        TRecordingDialogs dialogs(events);
        TRecordingApplication application(events);
        TSettableCommandLine commandLine;
        commandLine.Path = Dir + L"vk.exe";
        commandLine.Version = c.Running;
        TPorts ports = Ports;
        ports.Dispatcher = &dispatcher;
        ports.Processes = &processes;
        ports.Dialogs = &dialogs;
        ports.Application = &application;
        ports.CommandLine = &commandLine;
        ports.Signatures = &verifier;
        TUpdateSettings settings;
        settings.VersionUrl = url("/doc/" + text(c.Advertised));
        settings.ExecutableUrl = url("/served/signedA.exe");
        settings.SettingsFile = Dir + L"lander.ini";
        // The settings file is removed before each case. Otherwise a refusal remembered by an
        // earlier case could stop this one from downloading at all.
        Ports.Files->RemoveFile(settings.SettingsFile);

        const TUpdateOutcome outcome = CheckForUpdate(ports, TUpdateHooks{}, settings);
        EXPECT_EQ(outcome, c.Started ? TUpdateOutcome::UpdateStarted : TUpdateOutcome::Failed) << c.What;
        EXPECT_EQ(processes.Started.size(), c.Started ? 1u : 0u) << c.What;
        // A started update leaves exactly one vk.exe* file, the saved update. A refused download
        // must leave none.
        EXPECT_EQ(Ports.Files->List(Dir, L"vk.exe*").size(), c.Started ? 1u : 0u)
            << c.What << ": a refused download leaves nothing";
        Ports.Files->RemoveFile(Dir + L"vk.exe_update.exe");
    }

    // Bytes that are no program, or a program cut short, carry no version.
    const auto bytes = Ports.Files->ReadAll(signedA);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(PeFileVersion(*bytes), own);
    // The first 1024 bytes are a file cut short, which must yield no version rather than a wrong
    // one.
    EXPECT_EQ(PeFileVersion(std::span(bytes->data(), 1024)), std::nullopt);
    // It starts like a program but has nothing behind that start.
    const std::string text_ = "MZ not a program";
    EXPECT_EQ(PeFileVersion(std::span(reinterpret_cast<const std::uint8_t*>(text_.data()), text_.size())),
              std::nullopt);
}

// A refused download is said once and remembered in the settings file (the
// real profile functions, which take the quotes off a value): while the
// server keeps the same file, later starts ask it with a conditional request
// through WinHTTP and download nothing; a changed file is checked again, and
// a good one is started.
TEST_F(TWinUpdate, ARefusedUpdateIsSaidOnceAndTheSameFileIsNotFetchedAgain)
{
    TSignedFiles files = LoadSignedFiles(*this);
    const char* server = std::getenv("ZV_UPDATE_SERVER");
    const char* served = std::getenv("ZV_UPDATE_SERVED");
    if (!files.Ready || server == nullptr || served == nullptr)
        GTEST_SKIP() << "no signed test executables (run through tests/update/with-update-server.sh)";
    int port = 0;
    std::istringstream(server) >> port;
    auto url = [port](const std::string& path) {
        return L"http://127.0.0.1:" + std::to_wstring(port) + FromUtf8(path);
    };
    // The file the server hands out as /served/changing.exe. serve replaces it between starts.
    const std::wstring servedFile = FromUnixPath(served) + L"\\changing.exe";
    // The server's count of answers that began sending changing.exe, returned as text for
    // comparison with the table.
    const auto servedBodies = [&] {
        const THttpResult count = Ports.Http->NewSession()->Get(url("/servedcount/changing.exe"), {});
        return std::string(count.Body.begin(), count.Body.end());
    };
    int changes = 0;
    // The served file becomes a copy of who's program, with a later change time.
    const auto serve = [&](const std::string& who) {
        ASSERT_TRUE(Ports.Files->CopyFileTo(files.Files[who], servedFile, false)) << who;
        // FILE_WRITE_ATTRIBUTES is all SetFileTime needs to change the last-write time.
        TFileHandle file(
            ::CreateFileW(servedFile.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(static_cast<bool>(file));
        FILETIME when{};
        ::GetSystemTimeAsFileTime(&when);
        ULARGE_INTEGER later{};
        later.LowPart = when.dwLowDateTime;
        later.HighPart = when.dwHighDateTime;
        // FILETIME counts 100 ns steps, so 24 * 3600 * 10000000 is one day. The n-th serve sets
        // the time n days ahead, so each change is later than the one before, even within the same
        // second.
        later.QuadPart += static_cast<ULONGLONG>(++changes) * 24 * 3600 * 10000000ULL;
        when.dwLowDateTime = later.LowPart;
        when.dwHighDateTime = later.HighPart;
        ASSERT_TRUE(::SetFileTime(file.Get(), nullptr, nullptr, &when));
    };
    // The refusal message the update check shows. The log must contain exactly this line once
    // after each refused start.
    const std::wstring refusedText = L"\u65b0\u7248\u672c\u6821\u9a8c\u5931\u8d25\uff0c\u8bf7\u7a0d\u540e\u91cd\u8bd5!";
    TWinTrustSignatures verifier(files.Pins["A"]);
    // The advertised version is A's own. Only the signer decides whether a served file is refused
    // or started.
    std::wstring advertised; // the version A's program carries
    {
        const auto verified = verifier.OpenVerified(files.Files["A"], {});
        ASSERT_NE(verified, nullptr);
        ASSERT_TRUE(verified->FileVersion().has_value());
        advertised = FileVersionText(*verified->FileVersion());
    }

    struct TStart {
        const char* What;
        const char* Serve; // whose program is put in place before the start; null: unchanged
        TUpdateOutcome Outcome;
        // The server's count of answers that began to send the file, after the
        // start: a probe that finds the file changed is one (left after its
        // headers), its download another.
        const char* Bodies;
        bool SaidRefused;
    };
    using enum TUpdateOutcome;
    // Bodies counts up over the starts. B: first download, 1. Same file: only the conditional
    // probe runs, still 1. N: a probe that finds a change, plus its download, 3. A: again both, 5.
    const TStart starts[] = {
        {"signed by B: refused and said", "B", Failed, "1", true},
        {"the same file: nothing fetched or said", nullptr, NoUpdate, "1", false},
        {"once more", nullptr, NoUpdate, "1", false},
        {"changed to N's: fetched and refused again", "N", Failed, "3", true},
        {"N's again", nullptr, NoUpdate, "3", false},
        {"changed to A's: fetched and started", "A", UpdateStarted, "5", false},
    };
    for (const auto& start : starts) {
        if (start.Serve != nullptr)
            serve(start.Serve);
        TUpdateEvents events;
        TRecordingDispatcher dispatcher(events);
        TRecordingProcesses processes(events);
        TRecordingDialogs dialogs(events);
        TRecordingApplication application(events);
        TSettableCommandLine commandLine;
        commandLine.Path = Dir + L"vk.exe";
        commandLine.Version = TFileVersion{0, 0};
        TPorts ports = Ports;
        ports.Dispatcher = &dispatcher;
        ports.Processes = &processes;
        ports.Dialogs = &dialogs;
        ports.Application = &application;
        ports.CommandLine = &commandLine;
        ports.Signatures = &verifier;
        TUpdateSettings settings;
        settings.VersionUrl = url("/doc/" + ToUtf8(advertised));
        settings.ExecutableUrl = url("/served/changing.exe");
        settings.SettingsFile = Dir + L"lander.ini";

        EXPECT_EQ(CheckForUpdate(ports, TUpdateHooks{}, settings), start.Outcome) << start.What;
        EXPECT_EQ(servedBodies(), start.Bodies) << start.What;
        // Counts every message line. Expected: none when nothing was fetched, the notice alone for
        // a start, the notice and the refusal for a refused file.
        const auto messages = std::count_if(events.Log.begin(), events.Log.end(),
                                            [](const std::wstring& line) { return line.rfind(L"message ", 0) == 0; });
        EXPECT_EQ(std::count(events.Log.begin(), events.Log.end(), L"message " + refusedText),
                  start.SaidRefused ? 1 : 0)
            << start.What;
        EXPECT_EQ(messages, start.Outcome == NoUpdate ? 0 : (start.SaidRefused ? 2 : 1))
            << start.What << ": the notice, then the refusal";
        // Removes a started update's saved file, so the next start begins without it.
        Ports.Files->RemoveFile(Dir + L"vk.exe_update.exe");
    }
    Ports.Files->RemoveFile(servedFile);
}

} // namespace
