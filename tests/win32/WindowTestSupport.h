// Helpers of the window backend's tests under Wine: PNG pictures made on the
// spot, a picture table, recording window events, message pumping with a deadline.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "backend/EventPump.h"
#include "common/EventNet.h"
#include "fakes/FakeServices.h"
#include "platform/IResources.h"
#include "platform/IWindow.h"
#include "platform/win32/Handles.h"

// A PNG of width x height whose pixel (x, y) is argb(x, y) (straight alpha, 0xAARRGGBB).
std::vector<std::uint8_t> MakePng(int width, int height, const std::function<std::uint32_t(int x, int y)>& argb);

// Writes what the screen shows in the area (screen pixels) as a PNG file;
// false when it could not.
bool SaveScreenPng(const RECT& area, const std::wstring& path);

// A Windows path (Z:\...) for a path of the build machine, as Wine shows it.
std::wstring WinePath(const std::string& unixPath);

RECT RectOf(HWND window);

// Whether the shell holds the window's tray icon 0 (the launcher's tip is kept).
bool HasTrayIcon(HWND owner);

// One program started by a test; ended when the test is done.
class TTestProcess {
public:
    TTestProcess(const std::wstring& program, const std::wstring& arguments);
    ~TTestProcess();
    TTestProcess(const TTestProcess&) = delete;
    TTestProcess& operator=(const TTestProcess&) = delete;
    bool Started() const { return static_cast<bool>(FProcess); }
    // The program's top-level window of the class, or none.
    HWND Window(const wchar_t* className) const;
    // Polls the condition every 100 ms until it holds or the time is up.
    bool WaitFor(const std::function<bool()>& condition, int seconds = 90) const;

private:
    TKernelHandle FProcess;
    DWORD FId = 0;
};

// The visible "重试" button of the failure face somewhere inside the window
// (of any process), or none.
HWND VisibleRetryButton(HWND window);

// Whether this run has the page engine of the system's browser control, as
// the programs the test starts will (the launcher hosts the control only
// then). The runs of ctest win32.failureface have it; the others leave it off.
bool PageEngineOn();

// The DPI the test run was set up for (ZV_TEST_DPI, 96 when unset).
int ExpectedDpi();

// What the screen shows in the area (screen pixels), 0xRRGGBB row by row;
// empty when it could not be read.
std::vector<std::uint32_t> ScreenPixels(const RECT& area);

class TTestPictures final : public IResources {
public:
    std::map<std::string, std::vector<std::uint8_t>> Pictures;
    mutable std::set<std::string> Asked; // every name looked up
    std::span<const std::uint8_t> Find(const std::string& name) const override
    {
        Asked.insert(name);
        auto it = Pictures.find(name);
        return it == Pictures.end() ? std::span<const std::uint8_t>{} : std::span<const std::uint8_t>(it->second);
    }
};

// Writes one line per event, e.g. "show", "hittest 10,20", "mousedown L 3,4".
class TRecordingEvents : public IWindowEvents {
public:
    std::vector<std::string> Log;
    TResizeEdge HitTestAnswer = TResizeEdge::None; // None: keep the system's answer
    std::function<void()> ShowHandler;

    void OnShow() override;
    void OnClose() override { Log.push_back("close"); }
    void OnMove() override { Log.push_back("move"); }
    void OnResize() override { Log.push_back("resize"); }
    void OnSysCommand(TSysCommand command) override;
    void OnTrayIcon(TMouseButton button) override;
    void OnTimer(std::uintptr_t id) override;
    void OnMouseDown(TMouseButton button, TPoint client) override;
    TResizeEdge OnHitTest(TPoint screen) override;
    void OnGetMinMaxInfo(TMinMaxInfo& info) override;
    void OnPostedRequest(TWindowRequest request) override;
    TMinMaxInfo MaxInfo{};
    bool SetMaxInfo = false;

    bool Saw(const std::string& line) const;
};

std::string ButtonName(TMouseButton button);
