// The background window: the application's main window. Its whole look is the
// "LoginBackImage" picture with per-pixel alpha; the login window lies exactly
// on top of it and moves with it. It owns the taskbar button, the tray icon of
// the pair and the announcement worker.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/IClock.h"
#include "platform/IMenu.h"
#include "ui/uForm.h"

class TFormBack final : public TForm {
public:
    static constexpr int FormWidth = 1120;
    static constexpr int FormHeight = 530;
    static constexpr unsigned HideTimerMs = 10;
    enum : int { mniOpen = 1, mniExit = 2 };

    explicit TFormBack(const TUiContext& context);
    ~TFormBack() override;

    // True from creation until the start in the tray for "/autorun" is done.
    bool IfFristActive = true;

    void FormCreate();
    void FormShow();
    void CheckMinsizeAfterClose();
    // Asks the announcement worker to stop and returns at once; later calls,
    // also after the worker has ended, do nothing harmful.
    void ReleasePopupManager();

    void WMSysCommand(TSysCommand command);
    void WMBarIconClick(TMouseButton button);
    void WMOnTimer(std::uintptr_t id);
    void WMOnMove();
    void FormMouseDown(TMouseButton button, TPoint client);
    void mniOpenClick();
    void mniExitClick();

    // Makes a PNG resource the window's layered picture with a constant opacity.
    static void DrawLayeredBackground(const TPorts& ports, IWindow& window, const std::string& resourceName,
                                      int opacityPercent);
    // The constant alpha of an opacity percentage (outside 0..100 counts as 100).
    static int ConstantAlphaFor(int opacityPercent);
    // "~" + hour, minute, second, millisecond of the UTC time (no leading zeros) + ".png".
    static std::wstring MakeTempImageName(const TTimeOfDay& utc);

    IPopupMenu& TaskbarMenu() const { return *pmtaskbar; }
    bool InTray() const { return FInTray; }

    // IWindowEvents
    void OnShow() override;
    void OnClose() override;
    void OnMove() override { WMOnMove(); }
    void OnSysCommand(TSysCommand command) override { WMSysCommand(command); }
    void OnTrayIcon(TMouseButton button) override { WMBarIconClick(button); }
    void OnTimer(std::uintptr_t id) override { WMOnTimer(id); }
    void OnMouseDown(TMouseButton button, TPoint client) override { FormMouseDown(button, client); }

private:
    void RestoreFromTray();
    void MoveLoginOntoSelf();
    std::uintptr_t HideTimerId() const;

    std::unique_ptr<IPopupWorker> FPopupManager;
    std::unique_ptr<IPopupMenu> pmtaskbar;
    bool FPlacedOnScreen = false;
    bool FInTray = false;
};
