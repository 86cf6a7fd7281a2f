// Micro-benchmarks of the hot paths: the input bridge's per-event test, the
// feed selection on a large feed, the announcement history, the server label.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>

#include "announce/PopupFeed.h"
#include "browser/IBrowser.h"
#include "common/uPublicConfig.h"
#include "common/uSettingsFile.h"
#include "platform/SystemServices.h"
#include "platform/gtk/XmlParserLibxml.h"
#include "ui/uInputBridge.h"

namespace {

// A browser reduced to what the bridge asks per event: whether it is loading,
// and a script call that costs nothing.
class TBenchBrowser final : public IBrowser {
public:
    TBrowserEvents& Events() override { return FEvents; }
    void Navigate(const std::wstring&) override {}
    void Refresh() override {}
    void Stop() override {}
    void ClearCache(std::function<void()>) override {}
    bool Busy() const override { return false; }
    std::wstring LocationName() const override { return {}; }
    std::wstring LocationURL() const override { return {}; }
    void SetBounds(const TRect&) override {}
    TNativeHandle Handle() const override { return 0x2001; }
    void SetPointerHandler(TPagePointerHandler handler) override { Handler = std::move(handler); }
    bool CallScriptFunction(const std::wstring&, std::int32_t, std::int32_t) override { return true; }

    TPagePointerHandler Handler;

private:
    TBrowserEvents FEvents;
};

// The most frequent input the bridge sees: the pointer moving over the page
// outside a right-button drag, reported by the browser through its handler.
void InputBridgeMoveOutsideDrag(benchmark::State& state)
{
    TBenchBrowser browser;
    TInputBridge bridge;
    bridge.SetBrowser(&browser);
    const TPagePointerEvent move{TPageButton::Move, {300, 150}, true};
    for (auto _ : state) {
        const bool taken = browser.Handler(move);
        benchmark::DoNotOptimize(taken);
    }
    bridge.SetBrowser(nullptr);
}
BENCHMARK(InputBridgeMoveOutsideDrag);

// A move during a drag: one script call.
void InputBridgeMoveDuringDrag(benchmark::State& state)
{
    TBenchBrowser browser;
    TInputBridge bridge;
    bridge.SetBrowser(&browser);
    browser.Handler({TPageButton::Down, {300, 150}, true});
    const TPagePointerEvent move{TPageButton::Move, {301, 151}, true};
    for (auto _ : state) {
        const bool taken = browser.Handler(move);
        benchmark::DoNotOptimize(taken);
    }
    bridge.SetBrowser(nullptr);
}
BENCHMARK(InputBridgeMoveDuringDrag);

std::wstring LargeFeed(int items)
{
    std::wstring text = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?><notices><list>";
    for (int i = 1; i <= items; ++i) {
        text += L"<item><url>http://www.zenqo.test/notice/" + std::to_wstring(i) + L".html</url><id>" +
                std::to_wstring(i) +
                L"</id><starttime>2020-01-01 00:00:00</starttime><endtime>2099-12-31 23:59:59</endtime>"
                L"<delay>5000</delay><width>258</width><height>160</height></item>";
    }
    return text + L"</list></notices>";
}

void ParsePopupXmlLargeFeed(benchmark::State& state)
{
    TLibxmlParser parser;
    const int items = static_cast<int>(state.range(0));
    const std::wstring feed = LargeFeed(items);
    const TTimeOfDay now{2026, 12, 17, 12, 0, 0, 0};
    // Every item but the last was shown before, so the whole list is walked.
    const TIsInHistory inHistory = [items](std::int32_t id) { return id != items; };
    for (auto _ : state) {
        TPopupData data;
        const bool selected = SelectPopupFromFeed(parser, feed, now, inHistory, data);
        if (!selected || data.PopupId != items)
            state.SkipWithError("the last item was not selected");
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(ParsePopupXmlLargeFeed)->Arg(10000)->Unit(benchmark::kMillisecond);

// The real settings file of this build's profile functions, in a scratch folder.
class TScratchSettings {
public:
    TScratchSettings()
        : FFolder(std::filesystem::temp_directory_path() / ("zv-bench-" + std::to_string(::getpid()))),
          FServices(CreateSystemServices(0, nullptr))
    {
        std::filesystem::create_directories(FFolder);
        FServices->FillPorts(FPorts);
        File = (FFolder / "lander.ini").wstring();
    }
    ~TScratchSettings() { std::filesystem::remove_all(FFolder); }
    IProfile& Profile() { return *FPorts.Profile; }
    std::wstring File;

private:
    std::filesystem::path FFolder;
    std::unique_ptr<ISystemServices> FServices;
    TPorts FPorts;
};

void IsPopupInHistoryFullHistory(benchmark::State& state)
{
    TScratchSettings settings;
    for (std::int32_t id = 1000; id < 1050; ++id)
        AddPopupToHistory(settings.Profile(), settings.File, id);
    for (auto _ : state)
        benchmark::DoNotOptimize(IsPopupInHistory(settings.Profile(), settings.File, 1049));
}
BENCHMARK(IsPopupInHistoryFullHistory)->Unit(benchmark::kMicrosecond);

void AddPopupToHistoryWithTrim(benchmark::State& state)
{
    TScratchSettings settings;
    std::int32_t id = 1000;
    for (auto _ : state)
        AddPopupToHistory(settings.Profile(), settings.File, id++ % 9000 + 1000);
}
BENCHMARK(AddPopupToHistoryWithTrim)->Unit(benchmark::kMicrosecond);

// One value read from a 50 MB settings file: many short lines (0), one line
// without a line end (1) or many lines ended by CR alone (2), the history at
// its end.
void ReadHugeSettingsFile(benchmark::State& state)
{
    TScratchSettings settings;
    constexpr std::size_t size = 50u << 20;
    const char* const pieces[] = {"key=value\r\n", "0123456789abcdef", "key=value\r"};
    std::string text = state.range(0) == 1 ? std::string("junk=") : std::string();
    while (text.size() < size)
        text += pieces[state.range(0)];
    text += "\r\n[History]\r\nPopupList=12,7,\r\n";
    std::ofstream(std::filesystem::path(settings.File), std::ios::binary) << text;
    for (auto _ : state)
        benchmark::DoNotOptimize(IsPopupInHistory(settings.Profile(), settings.File, 7));
}
BENCHMARK(ReadHugeSettingsFile)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void ExtractServerNameGameAddress(benchmark::State& state)
{
    const std::wstring address = L"http://s12.vk." + GameDomain + L"/game.php?server=12&sid=12&refer=rerov_tg_zhuanti";
    for (auto _ : state)
        benchmark::DoNotOptimize(ExtractServerName(address));
}
BENCHMARK(ExtractServerNameGameAddress);

} // namespace

BENCHMARK_MAIN();
