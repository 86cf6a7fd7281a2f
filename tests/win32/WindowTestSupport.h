// Helpers of the window backend's tests under Wine: PNG pictures made on the
// spot, a picture table, recording window events, message pumping with a deadline.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/IResources.h"
#include "platform/IWindow.h"

// A PNG of width x height whose pixel (x, y) is argb(x, y) (straight alpha, 0xAARRGGBB).
std::vector<std::uint8_t> MakePng(int width, int height, const std::function<std::uint32_t(int x, int y)>& argb);

// Processes the thread's messages until done() holds or the time is up;
// returns done().
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5));
void PumpFor(std::chrono::milliseconds duration);

// The DPI the test run was set up for (ZV_TEST_DPI, 96 when unset).
int ExpectedDpi();

class TTestPictures final : public IResources {
public:
    std::map<std::string, std::vector<std::uint8_t>> Pictures;
    std::span<const std::uint8_t> Find(const std::string& name) const override
    {
        auto it = Pictures.find(name);
        return it == Pictures.end() ? std::span<const std::uint8_t>{} : std::span<const std::uint8_t>(it->second);
    }
};

// Writes one line per event, e.g. "show", "hittest 10,20", "mousedown L 3,4".
class TRecordingEvents : public IWindowEvents {
public:
    std::vector<std::string> Log;
    int HitTestAnswer = -1;  // -1: keep the default answer
    std::function<void()> ShowHandler;

    void OnShow() override;
    void OnClose() override { Log.push_back("close"); }
    void OnMove() override { Log.push_back("move"); }
    void OnResize() override { Log.push_back("resize"); }
    void OnSysCommand(std::uint32_t wParam, std::uint32_t lParam) override;
    void OnTrayIcon(std::uint32_t mouseMessage) override;
    void OnTimer(std::uintptr_t id) override;
    void OnMouseDown(TMouseButton button, TPoint client) override;
    int OnHitTest(TPoint screen, int defaultResult) override;
    void OnGetMinMaxInfo(TMinMaxInfo& info) override;
    void OnPostedMessage(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam) override;
    TMinMaxInfo MaxInfo{};
    bool SetMaxInfo = false;

    bool Saw(const std::string& line) const;
};

std::string ButtonName(TMouseButton button);
