// The announcement window: a small borderless pop-up without a taskbar button
// that shows one announcement page in the bottom-right corner of the work
// area, above other windows. It loads the page parked just outside the work
// area; the first completed navigation records the announcement in the
// history and brings the window into view. The close mark, the automatic
// close and a failed navigation hide it; the worker destroys it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "announce/IPopupWindow.h"
#include "browser/IBrowser.h"
#include "ui/uForm.h"

class TFormWebPopup final : public TForm, public IPopupWindow {
public:
    static constexpr int FormWidth = 258;
    static constexpr int FormHeight = 160;
    static constexpr unsigned DefaultAutoCloseMs = 120000;
    static constexpr std::uintptr_t tmrAutoClose = 1;
    static constexpr TRect imgCloseBounds{230, 3, 230 + 26, 3 + 25};
    static constexpr TRect embdwbCommentBounds{6, 26, 6 + 246, 26 + 128};

    explicit TFormWebPopup(const TUiContext& context);
    ~TFormWebPopup() override;

    void InitPopupParam(const std::wstring& APopupUrl, std::int32_t APopupId, std::int32_t ADelay, std::int32_t AWidth,
                        std::int32_t AHeight) override;
    // AParked true: shown without activation with its top-left corner on the
    // work area's bottom-right corner (outside the work area); false: topmost
    // with its bottom-right corner there. False when placing failed.
    bool SetPopupPosition(bool AParked);

    void FormCreate();
    void imgCloseClick();
    void embdwbCommentNavigateComplete2();
    void embdwbCommentNavigateError();
    void tmrAutoCloseTimer();
    // A native request to show (true) or hide (false) the window; true when
    // the window drops it: a hide request while the form counts as visible.
    bool WMShowWindow(bool show) const;

    bool IsShowedWindow() const { return FIsShowedWindow; }
    bool AutoCloseEnabled() const { return FAutoCloseEnabled; }
    unsigned AutoCloseInterval() const { return FAutoCloseInterval; }
    IBrowser& Browser() const { return *embdwbComment; }

    // IWindowEvents
    void OnTimer(std::uintptr_t id) override;
    void OnSysCommand(TSysCommand command) override;
    bool OnShowWindowMessage(bool show) override { return WMShowWindow(show); }

private:
    void SetAutoClose(bool enabled);
    void HideForm();

    IPicture* imgBack = nullptr;
    IPicture* imgClose = nullptr;
    std::unique_ptr<IBrowser> embdwbComment;
    bool FAutoCloseEnabled = false;
    unsigned FAutoCloseInterval = DefaultAutoCloseMs;
    std::int32_t FPopupId = 0;
    std::wstring FIniFileName;
    bool FIsShowedWindow = false;
};
