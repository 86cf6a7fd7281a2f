#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "common/PlayerWaitDialogs.h"
#include "common/StartupTrace.h"
#include "common/TextUtf8.h"
#include "common/uDiagnosticsLog.h"
#include "fakes/FakeDiagnosticsLog.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeServices.h"

namespace {

using namespace std::chrono_literals;

const std::wstring D(1, PathDelim);
const std::wstring Folder = D + L"data" + D;

std::string Text(const std::optional<std::vector<std::uint8_t>>& bytes)
{
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(none)");
}

struct TLogFixture : ::testing::Test {
    TFakeFileSystem Files;
    TFakeClock Clock;
    TLogFixture()
    {
        Files.Directories.insert(D + L"data");
        Clock.Utc = {2026, 12, 7, 9, 5, 3, 7};
    }
    std::string Current() const { return Text(Files.ReadAll(Folder + DiagnosticsLogName)); }
    std::string Previous() const { return Text(Files.ReadAll(Folder + PreviousDiagnosticsLogName)); }
};

TEST(DiagnosticsLog, AddressesLoseQueriesFragmentsAndAccounts)
{
    struct TCase {
        const wchar_t* Url;
        const char* Logged;
    } cases[] = {
        {L"http://dl.example.com/Zenqo/app.ini", "http://dl.example.com/Zenqo/app.ini"},
        {L"http://dl.example.com/app.ini?account=bob&password=hunter2", "http://dl.example.com/app.ini"},
        {L"https://www.example.com/login#token=abc", "https://www.example.com/login"},
        {L"https://www.example.com/a?b=1#c", "https://www.example.com/a"},
        {L"https://www.example.com/a#c?b=1", "https://www.example.com/a"},
        {L"http://bob:hunter2@dl.example.com/app.ini", "http://dl.example.com/app.ini"},
        {L"http://bob@dl.example.com", "http://dl.example.com"},
        {L"http://dl.example.com/a@b/c", "http://dl.example.com/a@b/c"}, // an "@" in the path is no account
        {L"http://h:p@w@dl.example.com:8080/x?y", "http://dl.example.com:8080/x"},
        {L"?sessionid=1", ""},
        {L"about:blank", "about:blank"},
        {L"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoggedAddress(c.Url), c.Logged) << ToUtf8(c.Url);
}

TEST_F(TLogFixture, NotesWaitInMemoryForTheFolderThenGoStraightToTheFile)
{
    TDiagnosticsLog log(Files, Clock, 4242);
    log.Note("start: version 1.2.0.0, mode normal");
    Clock.Utc.Millisecond = 250;
    log.Note("two\r\nlines");
    EXPECT_TRUE(Files.Files.empty()) << "nothing is written before the folder is known";

    log.WriteTo(Folder);
    EXPECT_EQ(Current(), "2026-12-07 09:05:03.007Z  4242  start: version 1.2.0.0, mode normal\n"
                         "2026-12-07 09:05:03.250Z  4242  two  lines\n");
    Clock.Utc = {2027, 1, 2, 23, 59, 59, 999};
    log.Note("install step done");
    EXPECT_EQ(Current().substr(Current().rfind("2027")), "2027-01-02 23:59:59.999Z  4242  install step done\n");
}

TEST_F(TLogFixture, AFolderThatCannotBeWrittenYetKeepsTheNotesForLater)
{
    TDiagnosticsLog log(Files, Clock, 1);
    const std::wstring missing = D + L"later" + D;
    log.Note("first");
    log.WriteTo(missing);
    EXPECT_TRUE(Files.Files.empty());
    Files.Directories.insert(D + L"later");
    log.Note("second");
    const std::string written = Text(Files.ReadAll(missing + DiagnosticsLogName));
    EXPECT_NE(written.find("first\n"), std::string::npos);
    EXPECT_NE(written.find("second\n"), std::string::npos);
    EXPECT_LT(written.find("first"), written.find("second"));
}

TEST_F(TLogFixture, TheLogStaysWithinTwoFilesOfTheCap)
{
    constexpr std::uint64_t Cap = 300;
    TDiagnosticsLog log(Files, Clock, 7, Cap);
    log.WriteTo(Folder);
    for (int i = 0; i < 40; ++i) {
        log.Note("event " + std::to_string(i));
        EXPECT_LE(Current().size(), Cap) << i;
        if (Files.FileExists(Folder + PreviousDiagnosticsLogName)) {
            EXPECT_LE(Previous().size(), Cap) << i;
        }
    }
    // The newest line ends the current file; the previous file ends with the line before its first.
    EXPECT_TRUE(Current().ends_with("event 39\n"));
    const std::string current = Current();
    const std::size_t firstEvent = current.find("event ") + 6;
    const int first = std::stoi(current.substr(firstEvent));
    EXPECT_TRUE(Previous().ends_with("event " + std::to_string(first - 1) + "\n"));
}

TEST_F(TLogFixture, TheUninstallRemovesBothFilesAndNothingIsWrittenAfterwards)
{
    TDiagnosticsLog log(Files, Clock, 7, 120);
    log.WriteTo(Folder);
    for (int i = 0; i < 6; ++i)
        log.Note("event " + std::to_string(i));
    ASSERT_TRUE(Files.FileExists(Folder + DiagnosticsLogName));
    ASSERT_TRUE(Files.FileExists(Folder + PreviousDiagnosticsLogName));
    log.RemoveFrom(Folder);
    log.Note("after the uninstall");
    log.WriteTo(Folder);
    EXPECT_TRUE(Files.Files.empty());
}

TEST(StartupTrace, TheTimeTheProgramWaitedForThePlayerIsToldApart)
{
    struct TCase {
        std::chrono::nanoseconds Elapsed;
        std::chrono::nanoseconds Waited;
        const char* Line;
    } cases[] = {
        {35'412ms, 0ms, "[startup]   35.412 s  version check done\n"},
        {35'412ms, 34'901ms, "[startup]    0.511 s  version check done  (+ 34.901 s waiting for the player)\n"},
        {1'000ms, 1'000ms, "[startup]    0.000 s  version check done  (+ 1.000 s waiting for the player)\n"},
        {125'000'400ns, 100'000'000ns,
         "[startup]    0.025 s  version check done  (+ 0.100 s waiting for the player)\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartupTraceLine(c.Elapsed, c.Waited, "version check done"), c.Line);
}

// A message box the player takes a while to close.
class TSlowDialogs final : public IDialogs {
public:
    std::vector<std::wstring> Shown;
    TMsgResult ShowMessageBox(const TMessageBoxParams& params) override
    {
        Show(params.Text);
        return TMsgResult::Cancel;
    }
    void ShowMessage(const std::wstring& text) override { Show(text); }
    void ShowError(const std::wstring& text) override { Show(text); }

private:
    void Show(const std::wstring& text)
    {
        Shown.push_back(text);
        std::this_thread::sleep_for(20ms);
    }
};

TEST(PlayerWaitDialogs, EachBoxIsAWaitForThePlayerAndANote)
{
    TSlowDialogs inner;
    TFakeDiagnosticsLog log;
    TPlayerWaitDialogs dialogs(inner, log);
    dialogs.ShowMessage(L"\u7f51\u7edc\u51fa\u9519!");
    EXPECT_GE(log.PlayerWait(), 20ms);
    TMessageBoxParams box;
    box.Text = L"sure?";
    EXPECT_EQ(dialogs.ShowMessageBox(box), TMsgResult::Cancel);
    dialogs.ShowError(L"Cannot create file");
    EXPECT_GE(log.PlayerWait(), 60ms);
    EXPECT_EQ(inner.Shown, (std::vector<std::wstring>{L"\u7f51\u7edc\u51fa\u9519!", L"sure?", L"Cannot create file"}));
    ASSERT_EQ(log.Notes.size(), 3u);
    EXPECT_TRUE(log.Notes[0].starts_with("message: \xe7\xbd\x91\xe7\xbb\x9c\xe5\x87\xba\xe9\x94\x99! (open "))
        << log.Notes[0];
    EXPECT_TRUE(log.Notes[1].starts_with("message box: sure? (open ")) << log.Notes[1];
    EXPECT_TRUE(log.Notes[2].starts_with("error box: Cannot create file (open ")) << log.Notes[2];
}

} // namespace
