#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/Paths.h"
#include "common/TextUtf8.h"
#include "common/uPublicConfig.h"
#include "fakes/FakeDiagnosticsLog.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeProfile.h"
#include "fakes/FakeUpdatePorts.h"
#include "platform/IApplication.h"
#include "platform/IClock.h"
#include "platform/ICommandLine.h"
#include "platform/IDialogs.h"
#include "platform/IProcesses.h"
#include "platform/ISignatureVerifier.h"
#include "platform/IUiDispatcher.h"
#include "common/TextUtf8.h"
#include "update/DownloadProgress.h"
#include "update/RefusedUpdate.h"
#include "update/uUpdate.h"

namespace {

// ---- fakes of this test -------------------------------------------------

class THttp final : public IHttpClient {
public:
    explicit THttp(TUpdateEvents& events) : FEvents(events) {}
    std::map<std::wstring, THttpResult> Answers; // by address; missing: connection error
    int Sessions = 0;
    std::vector<int> SessionOfRequest;
    std::vector<THttpLimits> LimitsOfRequest;
    bool AnnounceLength = true;

    std::unique_ptr<IHttpSession> NewSession() override
    {
        class TSession final : public IHttpSession {
        public:
            TSession(THttp& owner, int id) : FOwner(owner), FId(id) {}
            THttpResult Get(const std::wstring& url, const THttpLimits& limits, const THttpWatch& watch) override
            {
                FOwner.FEvents.Log.push_back(L"get " + url + (FOwner.FEvents.Pumping ? L"" : L" OFF-PUMP") + L" cap " +
                                             std::to_wstring(limits.MaxBodyBytes));
                FOwner.SessionOfRequest.push_back(FId);
                FOwner.LimitsOfRequest.push_back(limits);
                const auto it = FOwner.Answers.find(url);
                if (it == FOwner.Answers.end())
                    return THttpResult{};
                // The body arrives in halves, the length announced.
                const std::uint64_t size = it->second.Body.size();
                for (const std::uint64_t received : {std::uint64_t{0}, size / 2, size})
                    if (watch && !watch(received, FOwner.AnnounceLength ? size : 0))
                        return THttpResult{false, it->second.Status, {}, L"cancelled"};
                THttpResult answer = it->second;
                answer.AnnouncedLength = size;
                return answer;
            }
            // A server that honours the conditions, answering a request that takes no body.
            THttpResult GetIfChanged(const std::wstring& url, const THttpLimits& limits,
                                     const THttpValidators& known) override
            {
                FOwner.FEvents.Log.push_back(L"probe " + url + L" if " + known.ETag + L"|" + known.LastModified +
                                             L" cap " + std::to_wstring(limits.MaxBodyBytes));
                const auto it = FOwner.Answers.find(url);
                if (it == FOwner.Answers.end())
                    return THttpResult{};
                THttpResult answer{
                    false, 200, {}, L"the answer is too large", it->second.Validators, it->second.Body.size()};
                const THttpValidators& now = it->second.Validators;
                if (!known.ETag.empty() ? known.ETag == now.ETag
                                        : !known.LastModified.empty() && known.LastModified == now.LastModified)
                    answer.Status = 304;
                return answer;
            }

        private:
            THttp& FOwner;
            int FId;
        };
        return std::make_unique<TSession>(*this, ++Sessions);
    }

private:
    TUpdateEvents& FEvents;
};

THttpResult Answer(const std::string& body, const std::wstring& etag = L"", const std::wstring& modified = L"")
{
    THttpResult r;
    r.Ok = true;
    r.Status = 200;
    r.Body.assign(body.begin(), body.end());
    r.Validators = THttpValidators{etag, modified};
    return r;
}

class TSignatures final : public ISignatureVerifier {
public:
    TSignatures(TUpdateEvents& events, TFakeFileSystem& files) : FEvents(events), FFiles(files) {}
    std::string GoodBytes = "signed program";
    std::optional<TFileVersion> Embedded = TFileVersion{0x00010002, 0x00000001}; // 1.2.0.1, in the file itself
    std::wstring Detached;                                                       // empty: signature inside the file
    std::string GoodSignature; // a detached signature the file must come with (empty: any)
    std::wstring DetachedSignatureUrl(const std::wstring& fileUrl) const override
    {
        return Detached.empty() ? L"" : fileUrl + Detached;
    }
    // The file is held by another process (a scanner) for this many opens;
    // negative: for good.
    int HeldOpens = 0;
    std::unique_ptr<IVerifiedFile> OpenVerified(const std::wstring& path, std::span<const std::uint8_t> signature,
                                                TFileChange& opened) override
    {
        if (HeldOpens != 0) {
            if (HeldOpens > 0)
                --HeldOpens;
            opened = TFileChange::Held;
            return nullptr;
        }
        auto file = OpenVerified(path, signature);
        opened = file ? TFileChange::Done : TFileChange::Failed;
        return file;
    }
    std::unique_ptr<IVerifiedFile> OpenVerified(const std::wstring& path,
                                                std::span<const std::uint8_t> signature) override
    {
        FEvents.Log.push_back(L"verify " + ExtractFileName(path) + L" sig " + std::to_wstring(signature.size()));
        for (const auto& [name, bytes] : FFiles.Files)
            if (name.ends_with(L"_update.exe"))
                FEvents.Log.push_back(L"an unchecked file already has the name that is started");
        const auto bytes = FFiles.ReadAll(path);
        if (!bytes || std::string(bytes->begin(), bytes->end()) != GoodBytes)
            return nullptr;
        if (!GoodSignature.empty() && std::string(signature.begin(), signature.end()) != GoodSignature)
            return nullptr;
        struct TLock final : IVerifiedFile {
            TLock(TSignatures& owner, std::wstring path) : Owner(owner), Path(std::move(path)) {}
            ~TLock() override { Owner.FEvents.Log.push_back(L"unlock"); }
            std::optional<TFileVersion> FileVersion() const override { return Owner.Embedded; }
            bool MoveTo(const std::wstring& target) override
            {
                Owner.FEvents.Log.push_back(L"move to " + ExtractFileName(target));
                if (Owner.MoveFails)
                    return false;
                Owner.FFiles.Files[target] = Owner.FFiles.Files[Path];
                Owner.FFiles.Files.erase(Path);
                return true;
            }
            TSignatures& Owner;
            std::wstring Path;
        };
        return std::make_unique<TLock>(*this, path);
    }
    bool MoveFails = false;

private:
    TUpdateEvents& FEvents;
    TFakeFileSystem& FFiles;
};

// ---- fixture --------------------------------------------------------------

const std::wstring D(1, PathDelim);
const std::wstring Folder = D + L"data" + D + L"Zenqo" + D + L"vk";
const std::wstring Exe = Folder + D + L"vk.exe";
const std::wstring VersionUrl = L"http://dl.test/app.ini";
const std::wstring ExeUrl = L"http://dl.test/new.exe";
const std::wstring SettingsFile = Folder + D + L"lander.ini";
const std::wstring Refused =
    L"\u65b0\u7248\u672c\u6821\u9a8c\u5931\u8d25\uff0c\u8bf7\u7a0d\u540e\u91cd\u8bd5!"; // 新版本校验失败，请稍后重试!
const std::wstring Newest = L"\u68c0\u6d4b\u5230\u6700\u65b0\u7248\u672c";              // 检测到最新版本
const std::wstring Updating = L"\uff0c\u6b63\u5728\u4e3a\u60a8\u66f4\u65b0\uff0c\u8bf7\u7a0d\u5019\uff01";
const std::wstring NetworkError = L"\u7f51\u7edc\u51fa\u9519!";                 // 网络出错!
const std::wstring Downloading = L"\u6b63\u5728\u4e0b\u8f7d\u65b0\u7248\u672c"; // 正在下载新版本
const std::wstring PleaseWait = L"\uff0c\u8bf7\u7a0d\u5019\u2026";              // ，请稍候…
const std::wstring Cancel = L"\u53d6\u6d88";                                    // 取消
const std::wstring Downloaded = L"\u5df2\u4e0b\u8f7d ";                         // 已下载

struct TUpdateFixture : ::testing::Test {
    TUpdateEvents Events;
    TFakeFileSystem Files;
    TFakeProfile Profile; // the version copy is parsed by a profile that reads from Files (below)
    THttp Http{Events};
    TRecordingDispatcher Dispatcher{Events};
    TSignatures Signatures{Events, Files};
    TRecordingProcesses Processes{Events};
    TRecordingDialogs Dialogs{Events};
    TRecordingApplication Application{Events};
    TRecordingClock Clock{Events};
    TSettableCommandLine CommandLine;
    TPorts Ports;
    TUpdateHooks Hooks;
    TUpdateSettings Settings;

    // The version copy goes through the profile rules: this profile reads the
    // one key from the bytes the check wrote.
    class TFileProfile final : public IProfile {
    public:
        explicit TFileProfile(TFakeFileSystem& files) : FFiles(files) {}
        std::wstring ReadString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                                const std::wstring& def, int) const override
        {
            if (const auto saved = Saved.find(file + L"|" + section + L"|" + key); saved != Saved.end())
                return saved->second;
            const auto bytes = FFiles.ReadAll(file);
            if (!bytes || section != L"version" || key != L"currentversion")
                return def;
            const std::string text(bytes->begin(), bytes->end());
            const std::string marker = "[version]\ncurrentversion=";
            const auto at = text.find(marker);
            if (at == std::string::npos)
                return def;
            const auto end = text.find('\n', at + marker.size());
            const std::string value = text.substr(at + marker.size(), end - at - marker.size());
            return std::wstring(value.begin(), value.end());
        }
        bool WriteString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                         const std::wstring& value) override
        {
            Saved[file + L"|" + section + L"|" + key] = value;
            return true;
        }
        std::map<std::wstring, std::wstring> Saved; // other values, as written

    private:
        TFakeFileSystem& FFiles;
    } FileProfile{Files};

    TUpdateFixture()
    {
        Files.Directories = {D + L"data", D + L"data" + D + L"Zenqo", Folder};
        CommandLine.Path = Exe;
        Ports.Files = &Files;
        Ports.Profile = &FileProfile;
        Ports.Http = &Http;
        Ports.Dispatcher = &Dispatcher;
        Ports.Signatures = &Signatures;
        Ports.Processes = &Processes;
        Ports.Dialogs = &Dialogs;
        Ports.Application = &Application;
        Ports.Clock = &Clock;
        Ports.CommandLine = &CommandLine;
        Hooks.ReleasePopupManager = [this] { Events.Log.push_back(L"release popups"); };
        Hooks.CloseLoginWindow = [this] { Events.Log.push_back(L"close login"); };
        Settings.VersionUrl = VersionUrl;
        Settings.ExecutableUrl = ExeUrl;
        Settings.SettingsFile = SettingsFile;
    }
    std::wstring GetLine(const std::wstring& url, std::size_t cap) const
    {
        return L"get " + url + L" cap " + std::to_wstring(cap);
    }
    // What a check for 1.2.0.1 logs up to the request of the new version,
    // then the given lines.
    std::vector<std::wstring> LinesUpToTheDownload(const std::vector<std::wstring>& then) const
    {
        std::vector<std::wstring> lines = {
            GetLine(VersionUrl, 64 * 1024),
            L"message " + Newest + L"1.2.0.1" + Updating,
            L"release popups",
            L"progress shown: ZenqoVarkon | " + Downloading + L"1.2.0.1" + PleaseWait + L" | " + Cancel,
            L"progress -100% " + Downloaded + L"0 KB",
            GetLine(ExeUrl, 64 * 1024 * 1024),
        };
        lines.insert(lines.end(), then.begin(), then.end());
        return lines;
    }
};

// ---- the diagnostics log ----------------------------------------------------

TEST_F(TUpdateFixture, TheLogTellsTheCheckAndTheDecisionWithoutQueriesOrAccounts)
{
    TFakeDiagnosticsLog log;
    Ports.Log = &log;
    // Addresses with an account, a query and a fragment: none of it is ever noted.
    Settings.VersionUrl = L"http://bob:hunter2@dl.test/app.ini?account=bob&password=hunter2#sid=77";
    Settings.ExecutableUrl = L"http://dl.test/new.exe?session=hunter2";
    struct TCase {
        const char* What;
        bool DocumentAnswers;
        std::string Program; // the downloaded bytes
        std::optional<TFileVersion> Embedded;
        std::vector<std::string> Expected; // each note starts with its line
    } cases[] = {
        {"accepted",
         true,
         Signatures.GoodBytes,
         TFileVersion{0x00010002, 1},
         {"version check http://dl.test/app.ini: HTTP 200", "version check: running 1.2.0.0, offered 1.2.0.1",
          "download http://dl.test/new.exe: complete, HTTP 200, 14 bytes in ",
          "update accepted: signed, version 1.2.0.1",
          "hand-over: started " + ToUtf8(Exe) + "_update.exe updateversion, this program ends"}},
        {"not signed",
         true,
         "tampered",
         TFileVersion{0x00010002, 1},
         {"version check http://dl.test/app.ini: HTTP 200", "version check: running 1.2.0.0, offered 1.2.0.1",
          "download http://dl.test/new.exe: complete, HTTP 200, 8 bytes in ",
          "update refused: the update program is not signed by a publisher this build accepts"}},
        {"another version",
         true,
         Signatures.GoodBytes,
         TFileVersion{0x00010002, 2},
         {"version check http://dl.test/app.ini: HTTP 200", "version check: running 1.2.0.0, offered 1.2.0.1",
          "download http://dl.test/new.exe: complete, HTTP 200, 14 bytes in ",
          "update refused: the update program carries version 1.2.0.2, not 1.2.0.1"}},
        {"no answer",
         false,
         "",
         std::nullopt,
         {"version check http://dl.test/app.ini: no answer (connection refused), no update check this time"}},
    };
    for (const auto& c : cases) {
        log.Notes.clear();
        Files.Files.clear();
        Http.Answers.clear();
        if (c.DocumentAnswers)
            Http.Answers[Settings.VersionUrl] = Answer("[version]\ncurrentversion=1.2.0.1\n");
        else
            Http.Answers[Settings.VersionUrl] = THttpResult{false, 0, {}, L"connection refused"};
        Http.Answers[Settings.ExecutableUrl] = Answer(c.Program);
        Signatures.Embedded = c.Embedded;
        CheckForUpdate(Ports, Hooks, Settings);
        ASSERT_EQ(log.Notes.size(), c.Expected.size()) << c.What << ::testing::PrintToString(log.Notes);
        for (std::size_t i = 0; i < c.Expected.size(); ++i)
            EXPECT_TRUE(log.Notes[i].starts_with(c.Expected[i])) << c.What << ": " << log.Notes[i];
        for (const auto& note : log.Notes)
            for (const char* secret : {"hunter2", "bob", "sid", "?", "#"})
                EXPECT_EQ(note.find(secret), std::string::npos) << c.What << ": " << note;
    }
}

// ---- tests ----------------------------------------------------------------

TEST(Update, VersionComparison)
{
    struct TCase {
        std::wstring Local;
        std::wstring Remote;
        bool Newer;
    };
    const TCase cases[] = {
        {L"1.2.0.0", L"1.2.0.1", true},  {L"1.2.0.0", L"1.2.0.0", false}, {L"1.9.0.0", L"1.10.0.0", true},
        {L"1.2.0.0", L"1.1.9.9", false}, {L"1.2.0.0", L"1.3", false},     {L"1.2.0.0", L"", false},
        {L"1.2.0.0", L"1..2.0.1", true}, {L"1.2.0.0", L" 1.2.0.1", true}, {L"1.2.0.0", L"1.3.x.0", true},
        {L"0.0.0.0", L"0.0.0.1", true},  {L"0.0.0.0", L"1.0.0.0", true},  {L"1.2.0.0", L"1. 2. 0. 1", true},
        {L"x.y", L"a.b.c", false}, // counts differ: nothing is converted
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNewerVersion(c.Local, c.Remote), c.Newer) << std::string(c.Remote.begin(), c.Remote.end());
    for (const std::wstring remote : {L"1.2.x.0", L"1.2.0.1 ", L"1.2.-.0", L"1.2.99999999999.0"})
        EXPECT_THROW(IsNewerVersion(L"1.2.0.0", remote), TConversionError) << std::string(remote.begin(), remote.end());
}

TEST_F(TUpdateFixture, OwnVersionComesFromTheExecutable)
{
    EXPECT_EQ(GetFileVersionString(Ports), L"1.2.0.0");
    CommandLine.Version = TFileVersion{0xFFFF000A, 0x00070063};
    EXPECT_EQ(GetFileVersionString(Ports), L"65535.10.7.99");
    CommandLine.Version.reset();
    EXPECT_EQ(GetFileVersionString(Ports), L"0.0.0.0");
}

TEST_F(TUpdateFixture, NoUpdateCases)
{
    struct TCase {
        const char* What;
        std::optional<std::string> Document;
        TUpdateOutcome Outcome;
    };
    const TCase cases[] = {
        {"version document not fetched", std::nullopt, TUpdateOutcome::Failed},
        {"same version", "[version]\ncurrentversion=1.2.0.0\n", TUpdateOutcome::NoUpdate},
        {"older version", "[version]\ncurrentversion=1.1.9.9\n", TUpdateOutcome::NoUpdate},
        {"no version key", "[other]\nx=1\n", TUpdateOutcome::NoUpdate},
        {"fewer components", "[version]\ncurrentversion=2.0\n", TUpdateOutcome::NoUpdate},
    };
    for (const auto& c : cases) {
        Events.Log.clear();
        Http.Answers.clear();
        if (c.Document)
            Http.Answers[VersionUrl] = Answer(*c.Document);
        EXPECT_EQ(CheckForUpdate(Ports, Hooks, Settings), c.Outcome) << c.What;
        EXPECT_EQ(Events.Log, std::vector<std::wstring>{GetLine(VersionUrl, 64 * 1024)}) << c.What;
        EXPECT_TRUE(Files.Files.empty()) << c.What << ": the version copy never remains";
    }
}

TEST_F(TUpdateFixture, NewerVersionIsDownloadedVerifiedAndStarted)
{
    Http.Answers[VersionUrl] = Answer("[version]\ncurrentversion=1.2.0.1\n");
    Http.Answers[ExeUrl] = Answer(Signatures.GoodBytes);
    EXPECT_EQ(CheckForUpdate(Ports, Hooks, Settings), TUpdateOutcome::UpdateStarted);
    const std::vector<std::wstring> expected = LinesUpToTheDownload({
        L"progress 0% " + Downloaded + L"0 KB / 0 KB",
        L"progress 50% " + Downloaded + L"0 KB / 0 KB",
        L"progress 100% " + Downloaded + L"0 KB / 0 KB",
        L"progress closed",
        L"verify vk.exe_update.exe.~1.download sig 0",
        L"move to vk.exe_update.exe",
        L"start vk.exe_update.exe",
        L"unlock",
        L"close login",
        L"terminate",
    });
    EXPECT_EQ(Events.Log, expected);
    EXPECT_EQ(Http.SessionOfRequest, (std::vector<int>{1, 1})) << "one session keeps the cookies";
    ASSERT_EQ(Processes.Started.size(), 1u);
    EXPECT_EQ(Processes.Started[0].Program, Exe + L"_update.exe");
    EXPECT_EQ(Processes.Started[0].Arguments, std::vector<std::wstring>{L"updateversion"});
    EXPECT_EQ(Processes.Started[0].Flags, static_cast<unsigned>(StartNewProcessGroup));
    EXPECT_EQ(Files.Files.size(), 1u);
    EXPECT_TRUE(Files.FileExists(Exe + L"_update.exe"));
}

TEST_F(TUpdateFixture, DetachedSignatureIsFetchedFromTheSameSession)
{
    Signatures.Detached = L".sig";
    Signatures.Embedded = TFileVersion{0x00010003, 0};
    Http.Answers[VersionUrl] = Answer("[version]\ncurrentversion=1.3.0.0\n");
    Http.Answers[ExeUrl] = Answer(Signatures.GoodBytes);
    Http.Answers[ExeUrl + L".sig"] = Answer(std::string(64, 's'));
    EXPECT_EQ(CheckForUpdate(Ports, Hooks, Settings), TUpdateOutcome::UpdateStarted);
    EXPECT_NE(std::find(Events.Log.begin(), Events.Log.end(), L"verify vk.exe_update.exe.~1.download sig 64"),
              Events.Log.end());
    EXPECT_EQ(Http.SessionOfRequest, (std::vector<int>{1, 1, 1}));

    // Without its signature the download is abandoned and leaves nothing.
    Events.Log.clear();
    Files.Files.clear();
    Http.Answers.erase(ExeUrl + L".sig");
    EXPECT_EQ(CheckForUpdate(Ports, Hooks, Settings), TUpdateOutcome::Failed);
    EXPECT_TRUE(Files.Files.empty());
    EXPECT_TRUE(Processes.Started.size() == 1u) << "nothing new started";
}

TEST_F(TUpdateFixture, FailuresAfterTheVersionCheck)
{
    struct TCase {
        const char* What;
        std::string Version;
        std::optional<std::string> Program; // body of the download; none: it fails
        bool FolderMissing;
        std::wstring LastLine; // what the user sees last
    };
    const TCase cases[] = {
        {"download fails", "1.2.0.1", std::nullopt, false, L"message " + NetworkError},
        {"not signed", "1.2.0.1", std::string("tampered"), false, L"message " + Refused},
        {"not a number", "1.2.x.0", std::nullopt, false, L"error 'x' is not a valid integer value"},
        {"folder cannot be written", "1.2.0.1", std::nullopt, true, L""},
    };
    for (const auto& c : cases) {
        Events.Log.clear();
        Files.Files.clear();
        Http.Answers.clear();
        if (c.FolderMissing)
            Files.Directories.erase(Folder);
        else
            Files.Directories.insert(Folder);
        Http.Answers[VersionUrl] = Answer("[version]\ncurrentversion=" + c.Version + "\n");
        if (c.Program)
            Http.Answers[ExeUrl] = Answer(*c.Program);
        EXPECT_EQ(CheckForUpdate(Ports, Hooks, Settings), TUpdateOutcome::Failed) << c.What;
        EXPECT_TRUE(Processes.Started.empty()) << c.What;
        EXPECT_TRUE(Files.Files.empty()) << c.What << ": no file is left behind";
        ASSERT_FALSE(Events.Log.empty());
        if (c.FolderMissing)
            EXPECT_EQ(Events.Log.back().rfind(L"error Cannot create file", 0), 0u) << c.What;
        else
            EXPECT_EQ(Events.Log.back(), c.LastLine) << c.What;
        EXPECT_EQ(std::count(Events.Log.begin(), Events.Log.end(), L"terminate"), 0) << c.What;
    }
}

TEST(Update, DownloadedText)
{
    struct TCase {
        std::uint64_t Received;
        std::uint64_t Announced;
        std::wstring Text;
    };
    constexpr std::uint64_t K = 1024, M = 1024 * 1024;
    const TCase cases[] = {
        {0, 0, L"0 KB"},
        {512 * K, 0, L"512 KB"},
        {M - 1, 3 * M, L"1023 KB / 3.0 MB"},
        {M + M / 2, 4 * M + M / 5, L"1.5 MB / 4.2 MB"},
        {M + M * 96 / 100, 0, L"2.0 MB"}, // rounded to the nearest tenth
        {64 * M, 64 * M, L"64.0 MB / 64.0 MB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DownloadedText(c.Received, c.Announced), Downloaded + c.Text) << c.Received;
}

TEST_F(TUpdateFixture, TheDownloadHasAWholeDeadline)
{
    Http.Answers[VersionUrl] = Answer("[version]\ncurrentversion=1.2.0.1\n");
    Http.Answers[ExeUrl] = Answer(Signatures.GoodBytes);
    Settings = TUpdateSettings(); // the product's limits
    Settings.VersionUrl = VersionUrl;
    Settings.ExecutableUrl = ExeUrl;
    Settings.SettingsFile = SettingsFile;
    EXPECT_EQ(CheckForUpdate(Ports, Hooks, Settings), TUpdateOutcome::UpdateStarted);
    ASSERT_EQ(Http.LimitsOfRequest.size(), 2u);
    const THttpLimits& download = Http.LimitsOfRequest[1];
    // A server that sends a byte just inside the stall limit is stopped all the same.
    EXPECT_EQ(download.TotalTimeout, UpdateDownloadDeadline);
    EXPECT_GT(UpdateDownloadDeadline, std::chrono::minutes(0));
    EXPECT_LE(UpdateDownloadDeadline, std::chrono::minutes(10));
    EXPECT_GT(download.StallTimeout, std::chrono::seconds(0));
    EXPECT_GT(Http.LimitsOfRequest[0].TotalTimeout, std::chrono::seconds(0));
}

TEST_F(TUpdateFixture, ProgressWindowWithoutAnnouncedLengthAndItsCancel)
{
    Http.Answers[VersionUrl] = Answer("[version]\ncurrentversion=1.2.0.1\n");
    Http.Answers[ExeUrl] = Answer(Signatures.GoodBytes);
    Http.AnnounceLength = false;
    Dialogs.CancelAtUpdate = 3; // while the body arrives
    EXPECT_EQ(CheckForUpdate(Ports, Hooks, Settings), TUpdateOutcome::Failed);
    const std::vector<std::wstring> expected = LinesUpToTheDownload({
        L"progress -100% " + Downloaded + L"0 KB",
        L"progress -100% " + Downloaded + L"0 KB",
        L"progress closed",
    });
    // Ended as a network error ends it, without the error box: the player asked for it.
    EXPECT_EQ(Events.Log, expected);
    EXPECT_TRUE(Processes.Started.empty());
    EXPECT_TRUE(Files.Files.empty());
}

TEST_F(TUpdateFixture, ANewVersionThatCannotStartIsRemovedAndTheProgramRunsOn)
{
    Http.Answers[VersionUrl] = Answer("[version]\ncurrentversion=1.2.0.1\n");
    Http.Answers[ExeUrl] = Answer(Signatures.GoodBytes);
    Processes.StartResult = 0;
    EXPECT_EQ(CheckForUpdate(Ports, Hooks, Settings), TUpdateOutcome::NoUpdate) << "the start carries on";
    ASSERT_GE(Events.Log.size(), 3u);
    const std::vector<std::wstring> tail(Events.Log.end() - 3, Events.Log.end());
    EXPECT_EQ(tail, (std::vector<std::wstring>{L"start vk.exe_update.exe", L"unlock",
                                               L"message \u65b0\u7248\u672c\u542f\u52a8\u5931\u8d25\uff0c"
                                               L"\u8bf7\u7a0d\u540e\u91cd\u8bd5!"}));
    EXPECT_TRUE(Files.Files.empty()) << "the next start does not find it";
}

TEST_F(TUpdateFixture, AProcessThatTakesOverDoesNotUpdateAgain)
{
    // The server names a version above the new file's own (or the file has none).
    Http.Answers[VersionUrl] = Answer("[version]\ncurrentversion=9.0.0.0\n");
    Http.Answers[ExeUrl] = Answer(Signatures.GoodBytes);
    CommandLine.Path = Exe + L"_update.exe";
    CommandLine.Args = {L"updateversion"};
    using TVersion = std::optional<TFileVersion>;
    for (const TVersion version : {TVersion(TFileVersion{0x00010002, 1}), TVersion()}) {
        CommandLine.Version = version;
        EXPECT_EQ(CheckForUpdate(Ports, Hooks, Settings), TUpdateOutcome::NoUpdate);
        EXPECT_TRUE(Events.Log.empty()) << "nothing fetched, shown or started";
        EXPECT_TRUE(Processes.Started.empty());
    }
    // An ordinary start of the same file does check.
    CommandLine.Args = {};
    Signatures.Embedded = TFileVersion{0x00090000, 0};
    EXPECT_EQ(CheckForUpdate(Ports, Hooks, Settings), TUpdateOutcome::UpdateStarted);
}

TEST_F(TUpdateFixture, OnlyTheAdvertisedVersionAboveTheRunningOneIsStarted)
{
    // An older program the publisher once signed, served under a new
    // version's name, is refused as an unsigned one is: removed, nothing
    // started, nothing more shown, the program runs on.
    struct TCase {
        const char* What;
        std::optional<TFileVersion> Embedded; // the version the downloaded file carries
        std::string Advertised;               // named by the version document
        TFileVersion Running;
        bool Started;
    };
    const TFileVersion v1200{0x00010002, 0}, v1201{0x00010002, 1}, v1202{0x00010002, 2}, v1100{0x00010001, 0},
        v1205{0x00010002, 5};
    const TCase cases[] = {
        {"the advertised version", v1201, "1.2.0.1", v1200, true},
        {"the advertised version, spelt otherwise", v1201, " 1.2.0.01", v1200, true},
        {"the running version again", v1200, "1.2.0.1", v1200, false},
        {"an older version", v1100, "1.2.0.1", v1200, false},
        {"older than the running one", v1202, "1.3.0.0", v1205, false},
        {"newer than advertised", v1202, "1.2.0.1", v1200, false},
        {"no version of its own", std::nullopt, "1.2.0.1", v1200, false},
    };
    for (const auto& c : cases) {
        Events.Log.clear();
        Files.Files.clear();
        FileProfile.Saved.clear();
        Processes.Started.clear();
        Signatures.Embedded = c.Embedded;
        CommandLine.Version = c.Running;
        Http.Answers[VersionUrl] = Answer("[version]\ncurrentversion=" + c.Advertised + "\n");
        Http.Answers[ExeUrl] = Answer(Signatures.GoodBytes);
        const TUpdateOutcome outcome = CheckForUpdate(Ports, Hooks, Settings);
        EXPECT_EQ(outcome, c.Started ? TUpdateOutcome::UpdateStarted : TUpdateOutcome::Failed) << c.What;
        EXPECT_EQ(Processes.Started.size(), c.Started ? 1u : 0u) << c.What;
        EXPECT_EQ(Files.FileExists(Exe + L"_update.exe"), c.Started) << c.What;
        EXPECT_EQ(Files.Files.size(), c.Started ? 1u : 0u) << c.What << ": a refused download leaves nothing";
        EXPECT_EQ(std::count(Events.Log.begin(), Events.Log.end(), L"terminate"), c.Started ? 1 : 0) << c.What;
        if (!c.Started) {
            // As after a bad signature: checked, let go, and the refusal said.
            ASSERT_GE(Events.Log.size(), 3u) << c.What;
            EXPECT_EQ(Events.Log[Events.Log.size() - 3], L"verify vk.exe_update.exe.~1.download sig 0") << c.What;
            EXPECT_EQ(Events.Log[Events.Log.size() - 2], L"unlock") << c.What;
            EXPECT_EQ(Events.Log.back(), L"message " + Refused) << c.What;
        }
    }
}

TEST_F(TUpdateFixture, ACheckedDownloadThatCannotBeNamedIsAbandoned)
{
    Http.Answers[VersionUrl] = Answer("[version]\ncurrentversion=1.2.0.1\n");
    Http.Answers[ExeUrl] = Answer(Signatures.GoodBytes);
    Signatures.MoveFails = true;
    EXPECT_EQ(CheckForUpdate(Ports, Hooks, Settings), TUpdateOutcome::Failed);
    EXPECT_TRUE(Processes.Started.empty());
    EXPECT_TRUE(Files.Files.empty()) << "the temporary goes too";
}

TEST_F(TUpdateFixture, DownloadsLeftByEndedRunsAreRemovedAtTheNextStart)
{
    // Process 88 is another launcher still downloading; 77 was killed.
    Processes.Running = std::vector<TProcessEntry>{{1, L"vk.exe", {}}, {88, L"vk.exe", {}}};
    struct TCase {
        std::wstring Name;
        bool Stays;
    };
    const TCase cases[] = {
        {L"vk.exe_update.exe.~77.download", false},
        {L"vk.exe_update.exe.~77.download.~77.3.12345", false}, // its writer's temporary
        {L"vk.exe_update.exe.~x", true},                        // not a name a download is written under
        {L"vk.exe_update.exe.~88.download", true},
        {L"vk.exe_update.exe.~88.download.~88.0.99", true},
        {L"vk.exe", true},
        {L"vk.exe_update.exe", true},
        {L"other.exe_update.exe.~77.download", true},
    };
    for (const auto& c : cases)
        Files.Files[Folder + D + c.Name] = {1};
    // Whatever the server says: here it cannot be reached.
    EXPECT_EQ(CheckForUpdate(Ports, Hooks, Settings), TUpdateOutcome::Failed);
    for (const auto& c : cases)
        EXPECT_EQ(Files.FileExists(Folder + D + c.Name), c.Stays) << std::string(c.Name.begin(), c.Name.end());

    // Without a list of processes, only the own ones would be kept.
    Processes.Running.reset();
    EXPECT_EQ(CheckForUpdate(Ports, Hooks, Settings), TUpdateOutcome::Failed);
    EXPECT_FALSE(Files.FileExists(Folder + D + L"vk.exe_update.exe.~88.download"));
}

TEST_F(TUpdateFixture, HandOverTakesThePreviousName)
{
    struct TCase {
        const char* What;
        std::vector<std::wstring> Args;
        std::wstring Running;
        bool TargetThere;
        bool TargetLocked;
        std::wstring FileAfter; // the running file's name afterwards
        std::size_t Sleeps;
    };
    const std::wstring update = Exe + L"_update.exe";
    const TCase cases[] = {
        {"ordinary start", {}, update, true, false, update, 0},
        {"switch with other case", {L"UpdateVersion"}, update, true, false, update, 0},
        {"name without the ending", {L"updateversion"}, Exe, true, false, Exe, 1},
        {"ending in other case", {L"updateversion"}, Exe + L"_UPDATE.exe", true, false, Exe + L"_UPDATE.exe", 1},
        {"previous file there", {L"updateversion"}, update, true, false, Exe, 1},
        {"previous file gone", {L"updateversion", L"x"}, update, false, false, Exe, 1},
        // Tried again for a while, and said (below).
        {"previous file stays locked", {L"updateversion"}, update, true, true, update, 1},
    };
    for (const auto& c : cases) {
        Events.Log.clear();
        Files.Files.clear();
        Files.Locked.clear();
        Files.Files[c.Running] = {1};
        if (c.TargetThere && c.Running != Exe)
            Files.Files[Exe] = {0};
        if (c.TargetLocked)
            Files.Locked.insert(Exe);
        CommandLine.Args = c.Args;
        CommandLine.Path = c.Running;
        CompleteUpdateHandOver(Ports);
        EXPECT_TRUE(Files.FileExists(c.FileAfter)) << c.What;
        EXPECT_EQ(Files.Files[c.FileAfter], std::vector<std::uint8_t>{1}) << c.What;
        EXPECT_EQ(static_cast<std::size_t>(std::count(Events.Log.begin(), Events.Log.end(), L"sleep 100")), c.Sleeps)
            << c.What;
    }
}

TEST_F(TUpdateFixture, HandOverWaitsForTheProgramsOfThePreviousFile)
{
    // Process 7 runs the previous file and takes its time to end (it waits
    // for its announcement worker); 9 runs another program; 1 is this one.
    struct TCase {
        const char* What;
        std::chrono::milliseconds EndsAfter;
        std::chrono::milliseconds Waited;
        std::vector<std::wstring> Log;
    };
    const std::wstring update = Exe + L"_update.exe";
    const TCase cases[] = {
        {"ends after eight seconds", std::chrono::seconds(8), std::chrono::seconds(8), {L"sleep 100", L"ended 7"}},
        // The file may then free all the same (it is only held for good on Windows).
        {"never ends", std::chrono::minutes(10), std::chrono::seconds(60), {L"sleep 100"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Events.Log.clear();
        Files.Files = {{update, {1}}, {Exe, {0}}, {Folder + D + L"other.exe", {2}}};
        Processes.Running = std::vector<TProcessEntry>{
            {1, L"vk.exe_update.exe", update}, {7, L"vk.exe", Exe}, {9, L"other.exe", Folder + D + L"other.exe"}};
        Processes.EndsAfter = {{7, c.EndsAfter}};
        Processes.Waited = {};
        CommandLine.Args = {L"updateversion"};
        CommandLine.Path = update;
        CompleteUpdateHandOver(Ports);
        EXPECT_EQ(Processes.Waited, c.Waited);
        EXPECT_EQ(Events.Log, c.Log);
        EXPECT_EQ(Files.Files[Exe], std::vector<std::uint8_t>{1});
        EXPECT_EQ(CommandLine.ExecutablePath(), Exe) << "the program's own name is the one it took";
    }
}

TEST_F(TUpdateFixture, AHeldFileIsTriedAgainAndNamedWhenItNeverFrees)
{
    const std::wstring update = Exe + L"_update.exe";
    const std::wstring held = L"\u7a0b\u5e8f\u6587\u4ef6\u88ab\u5176\u4ed6\u7a0b\u5e8f\u5360\u7528\uff0c"
                              L"\u66f4\u65b0\u672a\u5b8c\u6210\uff0c\u8bf7\u7a0d\u540e\u91cd\u8bd5!";
    struct TCase {
        const char* What;
        std::wstring Held;
        int Attempts;           // refused this many times; negative: never freed
        std::wstring FileAfter; // the running file's name afterwards
        std::size_t Pauses;
        bool Said;
    };
    const TCase cases[] = {
        {"previous file held a while", Exe, 3, Exe, 3, false},
        {"new file held a while", update, 5, Exe, 5, false},
        {"previous file never frees", Exe, -1, update, 119, true},
        {"new file never frees", update, -1, update, 119, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Events.Log.clear();
        Files.Files = {{update, {1}}, {Exe, {0}}};
        Files.HeldFor = {{c.Held, c.Attempts}};
        CommandLine.Args = {L"updateversion"};
        CommandLine.Path = update;
        CompleteUpdateHandOver(Ports);
        EXPECT_EQ(Files.Files[c.FileAfter], std::vector<std::uint8_t>{1});
        EXPECT_EQ(CommandLine.ExecutablePath(), c.FileAfter);
        EXPECT_EQ(static_cast<std::size_t>(std::count(Events.Log.begin(), Events.Log.end(), L"sleep 250")), c.Pauses);
        EXPECT_EQ(std::count(Events.Log.begin(), Events.Log.end(), L"message " + held), c.Said ? 1 : 0);
    }
}

TEST_F(TUpdateFixture, AFreshDownloadHeldByAScannerIsCheckedOnceItFrees)
{
    const std::wstring held = L"\u7a0b\u5e8f\u6587\u4ef6\u88ab\u5176\u4ed6\u7a0b\u5e8f\u5360\u7528\uff0c"
                              L"\u66f4\u65b0\u672a\u5b8c\u6210\uff0c\u8bf7\u7a0d\u540e\u91cd\u8bd5!";
    struct TCase {
        const char* What;
        int HeldOpens;
        TUpdateOutcome Outcome;
        std::size_t Pauses;
        bool Said;
    };
    const TCase cases[] = {
        {"held for a few tries", 4, TUpdateOutcome::UpdateStarted, 4, false},
        {"never frees", -1, TUpdateOutcome::Failed, 119, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Events.Log.clear();
        Files.Files.clear();
        Processes.Started.clear();
        Http.Answers[VersionUrl] = Answer("[version]\ncurrentversion=1.2.0.1\n");
        Http.Answers[ExeUrl] = Answer(Signatures.GoodBytes);
        Signatures.HeldOpens = c.HeldOpens;
        EXPECT_EQ(CheckForUpdate(Ports, Hooks, Settings), c.Outcome);
        EXPECT_EQ(Processes.Started.size(), c.Said ? 0u : 1u);
        EXPECT_EQ(static_cast<std::size_t>(std::count(Events.Log.begin(), Events.Log.end(), L"sleep 250")), c.Pauses);
        EXPECT_EQ(std::count(Events.Log.begin(), Events.Log.end(), L"message " + held), c.Said ? 1 : 0);
        if (c.Said) {
            EXPECT_TRUE(Files.Files.empty()) << "the download goes";
        }
    }
}

} // namespace

namespace {

// A refused update is said once and remembered with what identifies its
// file; the next starts ask the server whether that file changed, without
// taking its body, and go on quietly while it has not. A changed file or a
// newer version is downloaded and checked again. Each row is one start.
TEST_F(TUpdateFixture, ARefusedUpdateIsSaidOnceAndTheSameFileIsNotFetchedAgain)
{
    struct TStart {
        const char* What;
        std::string Version; // advertised
        std::string Body;    // served as the new program
        std::wstring ETag, Modified;
        bool Downloaded; // the program's body was fetched
        bool Probed;     // the server was asked whether the refused file changed
        TUpdateOutcome Outcome;
    };
    const std::string bad = "tampered", worse = "tampered again!";
    const std::wstring e1 = L"\"e1\"", e2 = L"\"e2\"", day1 = L"Mon, 01 Jun 2026 10:00:00 GMT";
    using enum TUpdateOutcome;
    const TStart starts[] = {
        {"first start: refused and said", "1.2.0.1", bad, e1, day1, true, false, Failed},
        {"the same file again: nothing fetched or said", "1.2.0.1", bad, e1, day1, false, true, NoUpdate},
        {"the same file once more", "1.2.0.1", bad, e1, day1, false, true, NoUpdate},
        {"the file changed (another ETag): checked again", "1.2.0.1", worse, e2, day1, true, true, Failed},
        {"the changed file, refused in turn", "1.2.0.1", worse, e2, day1, false, true, NoUpdate},
        {"a newer version: checked again", "1.2.0.2", worse, e2, day1, true, false, Failed},
        {"no ETag, a Last-Modified", "1.2.0.3", bad, L"", day1, true, false, Failed},
        {"the same Last-Modified and length", "1.2.0.3", bad, L"", day1, false, true, NoUpdate},
        {"neither: a new version", "1.2.0.4", bad, L"", L"", true, false, Failed},
        {"neither, the same length", "1.2.0.4", bad, L"", L"", false, true, NoUpdate},
        {"neither, another length", "1.2.0.4", worse, L"", L"", true, true, Failed},
        {"a good file of a refused version is started", "1.2.0.4", "signed program", L"", L"", true, true,
         UpdateStarted},
    };
    Signatures.Embedded = TFileVersion{0x00010002, 4};
    for (const auto& start : starts) {
        Events.Log.clear();
        Files.Files.clear();
        Http.Answers[VersionUrl] = Answer("[version]\ncurrentversion=" + start.Version + "\n");
        Http.Answers[ExeUrl] = Answer(start.Body, start.ETag, start.Modified);
        EXPECT_EQ(CheckForUpdate(Ports, Hooks, Settings), start.Outcome) << start.What;
        const auto count = [&](const std::wstring& prefix) {
            return std::count_if(Events.Log.begin(), Events.Log.end(),
                                 [&](const std::wstring& line) { return line.rfind(prefix, 0) == 0; });
        };
        EXPECT_EQ(count(GetLine(ExeUrl, 64 * 1024 * 1024)), start.Downloaded ? 1 : 0) << start.What;
        EXPECT_EQ(count(L"probe " + ExeUrl + L" if "), start.Probed ? 1 : 0) << start.What;
        for (const auto& line : Events.Log)
            if (line.rfind(L"probe ", 0) == 0) {
                EXPECT_TRUE(line.ends_with(L" cap 0")) << start.What << ": the probe takes no body";
            }
        const bool refused = start.Outcome == Failed;
        EXPECT_EQ(count(L"message " + Refused), refused ? 1 : 0) << start.What;
        // Nothing at all is shown when the same file is left where it is.
        EXPECT_EQ(count(L"message "), start.Downloaded ? (refused ? 2 : 1) : 0) << start.What;
        if (start.Outcome != UpdateStarted) {
            EXPECT_TRUE(Files.Files.empty()) << start.What;
        }
        EXPECT_EQ(FileProfile.ReadString(SettingsFile, L"update", L"refusedversion", L"", 260),
                  start.Outcome == UpdateStarted ? L"1.2.0.4" : FromUtf8(start.Version))
            << start.What;
    }
    EXPECT_EQ(FileProfile.ReadString(SettingsFile, L"update", L"refusedsize", L"", 260), std::to_wstring(worse.size()));
}

// Where the signature travels beside the program, a publisher may mend the
// signature alone: the same program with a new signature is checked again.
TEST_F(TUpdateFixture, TheSameProgramSignedAnewIsCheckedAgain)
{
    Signatures.Detached = L".sig";
    Signatures.GoodSignature = "good signature";
    const std::wstring sigUrl = ExeUrl + L".sig";
    const struct {
        const char* What;
        std::string Signature;
        bool Downloaded;
        TUpdateOutcome Outcome;
    } starts[] = {
        {"a signature that does not hold: refused and said", "bad signature", true, TUpdateOutcome::Failed},
        {"the same program and signature: left where it is", "bad signature", false, TUpdateOutcome::NoUpdate},
        {"the same program signed anew: checked and started", "good signature", true, TUpdateOutcome::UpdateStarted},
    };
    for (const auto& start : starts) {
        Events.Log.clear();
        Files.Files.clear();
        Http.Answers[VersionUrl] = Answer("[version]\ncurrentversion=1.2.0.1\n");
        Http.Answers[ExeUrl] = Answer("signed program", L"\"e1\"");
        Http.Answers[sigUrl] = Answer(start.Signature);
        EXPECT_EQ(CheckForUpdate(Ports, Hooks, Settings), start.Outcome) << start.What;
        const auto downloads = std::count_if(Events.Log.begin(), Events.Log.end(), [&](const std::wstring& line) {
            return line.rfind(GetLine(ExeUrl, 64 * 1024 * 1024), 0) == 0;
        });
        EXPECT_EQ(downloads, start.Downloaded ? 1 : 0) << start.What;
    }
}

TEST(RefusedUpdate, WhatCountsAsTheSameFile)
{
    const std::wstring e1 = L"\"e1\"", day1 = L"Mon, 01 Jun 2026 10:00:00 GMT", day2 = L"Tue, 02 Jun 2026 10:00:00 GMT";
    struct TCase {
        const char* What;
        THttpValidators Recorded;
        std::optional<std::uint64_t> RecordedSize;
        int Status;
        THttpValidators Seen;
        std::optional<std::uint64_t> Length;
        bool Same;
    };
    const TCase cases[] = {
        {"304", {e1, day1}, 9, 304, {}, std::nullopt, true},
        {"the same ETag, conditions ignored", {e1, L""}, 9, 200, {e1, L""}, 10, true},
        {"another ETag", {e1, day1}, 9, 200, {L"\"e2\"", day1}, 9, false},
        {"ETag gone", {e1, L""}, 9, 200, {L"", day1}, 9, false},
        {"the same Last-Modified and length", {L"", day1}, 9, 200, {L"", day1}, 9, true},
        {"the same Last-Modified, another length", {L"", day1}, 9, 200, {L"", day1}, 10, false},
        {"another Last-Modified", {L"", day1}, 9, 200, {L"", day2}, 9, false},
        {"the same length only", {}, 9, 200, {}, 9, true},
        {"no length announced", {}, 9, 200, {}, std::nullopt, false},
        {"nothing recorded", {}, std::nullopt, 200, {}, std::nullopt, false},
        {"not found", {e1, day1}, 9, 404, {e1, day1}, 9, false},
        {"no answer", {e1, day1}, 9, 0, {}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        const TRefusedUpdate refused{L"1.2.0.1", c.Recorded, c.RecordedSize, L""};
        THttpResult probe;
        probe.Status = c.Status;
        probe.Validators = c.Seen;
        probe.AnnouncedLength = c.Length;
        EXPECT_EQ(IsTheRefusedFile(refused, probe), c.Same) << c.What;
    }
}

} // namespace
