// The announcement worker's schedule and its steps on the GUI thread, with a
// real thread, a GUI thread of the test's own and short waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "announce/FeedFetch.h"
#include "announce/uPopupManager.h"
#include "common/TextUtf8.h"
#include "common/uSettingsFile.h"
#include "fakes/FakeProfile.h"
#include "fakes/FakeScreen.h"
#include "fakes/FakeServices.h"
#include "fakes/ThreadedUiDispatcher.h"
#include "platform/IHttpClient.h"
#include "platform/gtk/XmlParserLibxml.h"

namespace {

using namespace std::chrono_literals;
using TClockPoint = std::chrono::steady_clock::time_point;

// The manager and AddPopupToHistory are given the same settings file, so they share one record of
// what was shown.
const std::wstring IniFile = L"/data/lander.ini";

// A feed text as the bytes a server sends (UTF-8).
std::optional<std::vector<std::uint8_t>> Utf8Bytes(const std::optional<std::wstring>& text)
{
    // A failed request stays nullopt, which keeps it apart from an empty answer.
    if (!text)
        return std::nullopt;
    // The fake server keeps wide text; here it becomes the UTF-8 bytes that FetchFeed hands to the
    // parser.
    const std::string utf8 = ToUtf8(*text);
    return std::vector<std::uint8_t>(utf8.begin(), utf8.end());
}

std::wstring FeedOf(const std::wstring& items)
{
    // The items go inside the notice and list elements the manager reads.
    return L"<notice><list>" + items + L"</list></notice>";
}

// What the fake windows saw; touched on the GUI thread only.
struct TPopupLog {
    // create, init and free entries, in the order the GUI thread saw them.
    std::vector<std::string> Events;
    // Live counts windows that exist now; MostLive keeps the peak, used to check that at most one
    // window exists at a time.
    int Live = 0;
    int MostLive = 0;
    // Set on the GUI thread; it makes each init throw after its entry is logged.
    bool InitThrows = false;
};

// Every constructor, destructor and init call checks that it runs on the GUI thread, and logs a
// marker entry if it does not, so the tests can look for that entry.
class TRecordingPopup final : public IPopupWindow {
public:
    TRecordingPopup(TPopupLog& log, const IUiDispatcher& gui) : FLog(log), FGui(gui)
    {
        Check();
        ++FLog.Live;
        FLog.MostLive = std::max(FLog.MostLive, FLog.Live);
        FLog.Events.push_back("create");
    }
    ~TRecordingPopup() override
    {
        Check();
        --FLog.Live;
        // FId is set only by init, so a window freed before init logs free 0.
        FLog.Events.push_back("free " + std::to_string(FId));
    }
    void InitPopupParam(const std::wstring& url, std::int32_t id, std::int32_t delay, std::int32_t width,
                        std::int32_t height) override
    {
        Check();
        FId = id;
        // The URL is narrowed one character at a time; the expected strings are built the same
        // way, so the comparisons still hold for non-ASCII addresses.
        FLog.Events.push_back("init " + std::string(url.begin(), url.end()) + " " + std::to_string(id) + " " +
                              std::to_string(delay) + " " + std::to_string(width) + "x" + std::to_string(height));
        // The throw comes after the entry, so a test still sees what init was asked to show.
        if (FLog.InitThrows)
            throw std::runtime_error("navigation failed");
    }

private:
    void Check() const
    {
        if (!FGui.IsGuiThread())
            FLog.Events.push_back("NOT ON THE GUI THREAD");
    }
    TPopupLog& FLog;
    const IUiDispatcher& FGui;
    std::int32_t FId = 0;
};

// Fetches answer with the feed of the moment and note their times.
class TFeedServer {
public:
    // Fetch runs on the worker thread while the test reads the times and URLs, so every member is
    // read or changed under the mutex.
    void SetFeed(std::optional<std::wstring> feed)
    {
        std::lock_guard lock(FMutex);
        FFeed = std::move(feed);
    }
    std::optional<std::wstring> Fetch(const std::wstring& url)
    {
        std::lock_guard lock(FMutex);
        // Each fetch notes its time; the tests measure the first wait from it and count polls.
        FTimes.push_back(std::chrono::steady_clock::now());
        FUrls.push_back(url);
        return FFeed;
    }
    std::vector<TClockPoint> Times() const
    {
        std::lock_guard lock(FMutex);
        return FTimes;
    }
    std::vector<std::wstring> Urls() const
    {
        std::lock_guard lock(FMutex);
        return FUrls;
    }

private:
    mutable std::mutex FMutex;
    std::optional<std::wstring> FFeed;
    std::vector<TClockPoint> FTimes;
    std::vector<std::wstring> FUrls;
};

// The profile service serialises its calls; the fake gets a lock for that.
class TSerialisedProfile final : public IProfile {
public:
    // The worker and the GUI thread, through AddPopupToHistory in Synchronize, both reach the
    // profile, so each call takes the lock.
    std::wstring ReadString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                            const std::wstring& defaultValue, int bufferChars) const override
    {
        std::lock_guard lock(FMutex);
        return FProfile.ReadString(file, section, key, defaultValue, bufferChars);
    }
    bool WriteString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                     const std::wstring& value) override
    {
        std::lock_guard lock(FMutex);
        return FProfile.WriteString(file, section, key, value);
    }

private:
    mutable std::mutex FMutex;
    TFakeProfile FProfile;
};

class PopupManager : public ::testing::Test {
protected:
    TThreadedUiDispatcher Gui;
    TLibxmlParser Xml;
    TFakeClock Clock;
    TSerialisedProfile Profile;
    TFakeScreen Screen;
    TFeedServer Server;
    TPopupLog Log;

    PopupManager() { Clock.Local = TTimeOfDay{2026, 6, 15, 12, 0, 0, 0}; }

    // The schedule is the first wait and then the wait between fetches. This FetchFeed ignores the
    // keep-going callback; only the test with a silent server replaces it with one that uses the
    // callback.
    TPopupManagerParams Params(TPopupSchedule schedule, bool enabled = true)
    {
        TPopupManagerParams params;
        params.Xml = &Xml;
        params.Clock = &Clock;
        params.Profile = &Profile;
        params.Dispatcher = &Gui;
        params.Screen = &Screen;
        params.Enabled = enabled;
        params.FeedUrl = L"http://www.zenqo.test/notice/feed.xml";
        params.Schedule = schedule;
        params.FetchFeed = [this](const std::wstring& url, const std::function<bool()>&) {
            return Utf8Bytes(Server.Fetch(url));
        };
        // Each window the manager asks for logs into Log and checks its thread against Gui.
        params.NewPopupWindow = [this] { return std::make_unique<TRecordingPopup>(Log, Gui); };
        return params;
    }

    // The GUI side's view, read on the GUI thread.
    std::vector<std::string> Events()
    {
        std::vector<std::string> events;
        // Synchronize runs the copy on the GUI thread, and the copy is read only after Synchronize
        // returns.
        Gui.Synchronize([&] { events = Log.Events; });
        return events;
    }
    int LiveWindows()
    {
        int live = 0;
        Gui.Synchronize([&] { live = Log.Live; });
        return live;
    }
    // Waits (bounded) until the condition holds.
    template <class F>
    bool WaitUntil(F condition, std::chrono::milliseconds limit = 10s)
    {
        // The condition is polled every 5 ms; false comes back once the limit passes, so a failed
        // ASSERT ends the test instead of a hang.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }
};

TEST_F(PopupManager, FirstFetchAfterTheFirstWaitThenStopEndsTheLaterWaitAtOnce)
{
    Server.SetFeed(
        FeedOf(L"<i><url>http://a/5</url><id>5</id><delay>3000</delay><width>400</width><height>300</height></i>"));
    const auto start = std::chrono::steady_clock::now();
    auto manager = TPopupManager::Create(Params({150ms, 60s}), IniFile);

    ASSERT_TRUE(WaitUntil([&] { return LiveWindows() == 1; }));
    const auto times = Server.Times();
    ASSERT_EQ(times.size(), 1u);
    // The first fetch must not come before the first wait of 150 ms has passed.
    EXPECT_GE(times[0] - start, 150ms);
    EXPECT_EQ(Server.Urls()[0], L"http://www.zenqo.test/notice/feed.xml");
    EXPECT_EQ(Events(), (std::vector<std::string>{"create", "init http://a/5 5 3000 400x300"}));

    // The worker now sits in its 60-s wait: the stop request ends it at once
    // and the open window is freed on the GUI thread.
    const auto stopAt = std::chrono::steady_clock::now();
    manager->Terminate();
    // WaitForEnd true within 5 s, well inside the 60-s wait, shows that Terminate ends the wait.
    ASSERT_TRUE(manager->WaitForEnd(5s));
    EXPECT_LT(std::chrono::steady_clock::now() - stopAt, 5s);
    EXPECT_EQ(LiveWindows(), 0);
    EXPECT_EQ(Events().back(), "free 5");
    // Only one fetch happens, so no fetch followed the stop.
    EXPECT_EQ(Server.Times().size(), 1u);

    // Later stop requests, also once the caller let go, change nothing.
    manager->Terminate();
    manager->Terminate();
    EXPECT_TRUE(manager->Ended());
}

TEST_F(PopupManager, RecordedAnnouncementIsPassedOverAndTheNextReplacesTheWindow)
{
    Server.SetFeed(
        FeedOf(L"<i><url>http://a/1</url><id>1</id></i><i><url>http://a/2</url><id>2</id><delay>0</delay></i>"));
    // Item 1 has no delay, width or height and shows as -1 and 0x0; item 2 gives delay 0 and shows
    // 0.
    auto manager = TPopupManager::Create(Params({10ms, 40ms}), IniFile);
    ASSERT_TRUE(WaitUntil([&] { return LiveWindows() == 1; }));
    // The window records what it showed (as a completed navigation does).
    Gui.Synchronize([&] { AddPopupToHistory(Profile, IniFile, 1); });
    const std::string secondInit = "init http://a/2 2 0 0x0";
    ASSERT_TRUE(WaitUntil([&] {
        const auto events = Events();
        return std::find(events.begin(), events.end(), secondInit) != events.end();
    }));
    manager->Terminate();
    ASSERT_TRUE(manager->WaitForEnd(5s));

    const auto events = Events();
    ASSERT_GE(events.size(), 5u);
    EXPECT_EQ(events[0], "create");
    EXPECT_EQ(events[1], "init http://a/1 1 -1 0x0");
    // Until it is recorded the first item comes again; each new window
    // replaces the one before; after the record only the second item comes.
    const auto second = std::find(events.begin(), events.end(), secondInit);
    // The window before item 2 is freed before the new one is created, so a replaced window never
    // stays beside its successor.
    EXPECT_EQ(*(second - 1), "create");
    EXPECT_EQ(*(second - 2), "free 1");
    for (auto it = second; it != events.end(); ++it)
        EXPECT_EQ(it->find("init http://a/1"), std::string::npos);
    EXPECT_EQ(events.back(), "free 2");
    EXPECT_EQ(std::find(events.begin(), events.end(), "NOT ON THE GUI THREAD"), events.end());
    // A peak of one confirms the replacement rule over the whole run.
    EXPECT_EQ(Log.MostLive, 1);
    EXPECT_EQ(LiveWindows(), 0);
}

TEST_F(PopupManager, FullScreenForegroundDefersTheAnnouncement)
{
    // With this foreground chain, fetches go on but no window opens.
    Screen.ForegroundChain = {TRect{100, 100, 300, 300}, TRect{-8, -8, 1374, 776}};
    Server.SetFeed(FeedOf(L"<i><url>http://a/3</url><id>3</id></i>"));
    auto manager = TPopupManager::Create(Params({10ms, 30ms}), IniFile);
    // At least three fetches show that polling continues while the announcement is deferred.
    ASSERT_TRUE(WaitUntil([&] { return Server.Times().size() >= 3; }));
    EXPECT_TRUE(Events().empty());
    // Once the chain holds only the smaller rectangle, the deferred item is shown.
    Gui.Synchronize([&] { Screen.ForegroundChain = {TRect{0, 0, 1366, 740}}; });
    ASSERT_TRUE(WaitUntil([&] { return LiveWindows() == 1; }));
    manager->Terminate();
    ASSERT_TRUE(manager->WaitForEnd(5s));
    EXPECT_EQ(Events().at(1), "init http://a/3 3 -1 0x0");
}

TEST_F(PopupManager, FailedFetchesShowNothingAndPollingGoesOn)
{
    // A failed request, a text that is not a feed and a url with an element inside it: none may
    // open a window.
    const struct {
        const char* Name;
        std::optional<std::wstring> Feed;
    } cases[] = {
        {"request failed", std::nullopt},
        {"not a feed", std::wstring(L"<html>busy</html>")},
        {"nested element", FeedOf(L"<i><url>http://a/<b/></url><id>1</id></i>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Server.SetFeed(c.Feed);
        // Fetch times pile up across the cases, so each case counts from its own start.
        const std::size_t before = Server.Times().size();
        auto manager = TPopupManager::Create(Params({5ms, 10ms}), IniFile);
        ASSERT_TRUE(WaitUntil([&] { return Server.Times().size() >= before + 3; }));
        manager->Terminate();
        ASSERT_TRUE(manager->WaitForEnd(5s));
        // Log is shared across cases, so an empty log means no case showed anything.
        EXPECT_TRUE(Events().empty());
    }
}

TEST_F(PopupManager, SwitchedOffTheWorkerEndsAtOnceWithoutARequest)
{
    // Switched off, the manager ends without a fetch. Terminate after the end changes nothing, and
    // the 20-ms sleep gives a late fetch time to appear.
    auto manager = TPopupManager::Create(Params({1ms, 1ms}, false), IniFile);
    ASSERT_TRUE(manager->WaitForEnd(5s));
    manager->Terminate();
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(Server.Times().empty());
    EXPECT_TRUE(Events().empty());
}

TEST_F(PopupManager, FailedShowEndsTheWorkerAndFreesItsWindow)
{
    Gui.Synchronize([&] { Log.InitThrows = true; });
    Server.SetFeed(FeedOf(L"<i><url>http://a/4</url><id>4</id></i>"));
    // Only a weak reference is kept, so the manager's lifetime can be watched once the caller's
    // reference is gone.
    std::weak_ptr<TPopupManager> watch;
    {
        auto manager = TPopupManager::Create(Params({5ms, 10ms}), IniFile);
        watch = manager;
        ASSERT_TRUE(manager->WaitForEnd(5s));
    }
    // A failed show ends the worker after its one fetch.
    EXPECT_EQ(Server.Times().size(), 1u);
    EXPECT_EQ(LiveWindows(), 0);
    // init set the id before it threw, so the window that was freed logs its id.
    EXPECT_EQ(Events().back(), "free 4");
    // Once the caller let go the worker is gone; nothing stays behind.
    EXPECT_TRUE(WaitUntil([&] { return watch.expired(); }));
}

// A feed server that takes the request and never answers: the request waits,
// asking its watch as a real client does, until the watch stops it, or until
// the test lets it go.
class TSilentHttp final : public IHttpClient {
public:
    // Get marks the request as waiting, then loops until LetGo, asking watch(0,0) every 2 ms. A
    // false answer marks it Cancelled and ends the loop; either way a failed result comes back.
    std::unique_ptr<IHttpSession> NewSession() override
    {
        class TSession final : public IHttpSession {
        public:
            explicit TSession(TSilentHttp& owner) : FOwner(owner) {}
            THttpResult Get(const std::wstring&, const THttpLimits&, const THttpWatch& watch) override
            {
                FOwner.Waiting = true;
                while (!FOwner.LetGo) {
                    if (watch && !watch(0, 0)) {
                        FOwner.Cancelled = true;
                        break;
                    }
                    std::this_thread::sleep_for(2ms);
                }
                FOwner.Waiting = false;
                return THttpResult{false, 0, {}, L"cancelled"};
            }

        private:
            TSilentHttp& FOwner;
        };
        return std::make_unique<TSession>(*this);
    }

    // These atomics are written on the worker thread and read on the test thread.
    std::atomic<bool> Waiting{false};
    std::atomic<bool> Cancelled{false};
    std::atomic<bool> LetGo{false};
};

TEST_F(PopupManager, TheStopRequestEndsAFetchTheServerNeverAnswers)
{
    TSilentHttp http;
    // No first wait, so the fetch starts at once. It goes through the real FetchFeed, which must
    // pass keepGoing on to the watch.
    TPopupManagerParams params = Params({0ms, 60s});
    params.FetchFeed = [&http](const std::wstring& url, const std::function<bool()>& keepGoing) {
        return FetchFeed(http, url, keepGoing);
    };
    auto manager = TPopupManager::Create(std::move(params), IniFile);
    ASSERT_TRUE(WaitUntil([&] { return http.Waiting.load(); }));

    // The program's end: the stop request, then the wait it gives the worker.
    manager->Terminate();
    // The same limit the program gives the worker at its end.
    const bool ended = manager->WaitForEnd(TPopupManager::EndWaitLimit);
    // Whatever the outcome, the request must not outlive the test's objects.
    http.LetGo = true;
    ASSERT_TRUE(manager->WaitForEnd(60s));
    EXPECT_TRUE(ended);
    // Cancelled shows the stop came through the watch and not through LetGo.
    EXPECT_TRUE(http.Cancelled);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(LiveWindows(), 0);
}

// The parser port as the worker uses it, noting the bytes it is given.
class TRecordingParser final : public IXmlParser {
public:
    // Only ParseBytes records what it gets; ParseDocument passes straight through.
    std::unique_ptr<IXmlDocument> ParseDocument(const std::wstring& text) override
    {
        return FInner.ParseDocument(text);
    }
    std::unique_ptr<IXmlDocument> ParseBytes(std::span<const std::uint8_t> bytes) override
    {
        {
            std::lock_guard lock(FMutex);
            // The copy is made under the lock, while the parse runs outside it.
            FSeen.emplace_back(bytes.begin(), bytes.end());
        }
        return FInner.ParseBytes(bytes);
    }
    std::vector<std::vector<std::uint8_t>> Seen() const
    {
        std::lock_guard lock(FMutex);
        return FSeen;
    }

private:
    TLibxmlParser FInner;
    mutable std::mutex FMutex;
    std::vector<std::vector<std::uint8_t>> FSeen;
};

TEST_F(PopupManager, TheFeedsBytesReachTheParserAsTheyCame)
{
    // GB2312 (新春 in the address), which Windows' MSXML reads as libxml2 does.
    const std::string feed = "<?xml version=\"1.0\" encoding=\"GB2312\"?>"
                             "<notice><list><i><url>http://a/\xd0\xc2\xb4\xba</url><id>6</id></i></list></notice>";
    const std::vector<std::uint8_t> bytes(feed.begin(), feed.end());
    TRecordingParser parser;
    TPopupManagerParams params = Params({0ms, 60s});
    params.Xml = &parser;
    // The raw bytes are returned as they are, not through Utf8Bytes, so they reach the parser
    // without being re-encoded.
    params.FetchFeed = [&bytes](const std::wstring&, const std::function<bool()>&) {
        return std::optional<std::vector<std::uint8_t>>(bytes);
    };
    auto manager = TPopupManager::Create(std::move(params), IniFile);
    ASSERT_TRUE(WaitUntil([&] { return LiveWindows() == 1; }));
    manager->Terminate();
    ASSERT_TRUE(manager->WaitForEnd(5s));

    const auto seen = parser.Seen();
    ASSERT_EQ(seen.size(), 1u);
    // Equal byte for byte: the worker hands the bytes over without changing their encoding.
    EXPECT_EQ(seen[0], bytes);
    // The same address in wide characters, narrowed the same way the window narrows it.
    const std::wstring url = L"http://a/\u65b0\u6625";
    EXPECT_EQ(Events().at(1), "init " + std::string(url.begin(), url.end()) + " 6 -1 0x0");
}

} // namespace
