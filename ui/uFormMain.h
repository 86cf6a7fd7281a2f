// The game window: a borderless, normally maximised window with a picture title
// bar over the game page's web frame. It hides into the tray, reloads the game
// when the page asks for it, and on closing brings the server list back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/Lifetime.h"
#include "platform/IMenu.h"
#include "ui/uForm.h"
#include "ui/uFrameWeb.h"
#include "ui/uInputBridge.h"

class TFormMain final : public TForm {
public:
    static constexpr int TitleHeight = 56;
    static constexpr int RestoredWidth = 1026;
    static constexpr int RestoredHeight = 717;
    static constexpr int RestoredTop = 2;
    static constexpr int SettingMenuDrop = 25;
    static constexpr std::uint32_t WindowColor = 0x95834E; // red 149, green 131, blue 78
    enum : int { N1 = 1, N2 = 2 };
    enum : int { mitemFresh = 11, mitemClearCache = 12, test1 = 13, mniStartup = 14 };

    explicit TFormMain(const TUiContext& context);
    ~TFormMain() override;

    // The window parameters: an application window of its own (taskbar button)
    // with the desktop as parent.
    static TWindowParams CreateParams();

    void FormCreate();
    void AddNewFrame();
    void FormResize();
    void imgMaxClick();
    void imgMinClick();
    void imgCloseClick();
    void WMSysCommand(TSysCommand command);
    void WMBarIconClick(TMouseButton button);
    void N1Click();
    void N2Click();
    void DisposBarIco();
    void WMMinMaxInfo(TMinMaxInfo& info);
    void imgSettingClick();
    void popmenuSettingPopup();
    void mitemFreshClick();
    void mitemClearCacheClick();
    void test1Click();
    void mniStartupClick();
    void imgHomePageClick();
    void imgPayClick();
    void imgBbsClick();
    void imgServiceClick();
    void lblBackservicelistClick();
    void lblBackservicelistMouseEnter();
    void lblBackservicelistMouseLeave();
    void FrameBeforeNavigate2(TNavigationDecision& navigation);
    void WMReloadGame();
    void FormClose();
    void FormDestroy();
    bool CallPageScript(const std::wstring& name, std::int32_t x, std::int32_t y);

    TFrameWeb* NewFrame() const { return FNewFrame.get(); }
    const std::wstring& RevigateUrl() const { return FRevigateUrl; }
    bool RightMouseDown() const { return FBridge.RightMouseDown(); }
    bool InTray() const { return FInTray; }
    bool Closing() const { return FClosing; }
    IPopupMenu& TaskbarMenu() const { return *pmtaskbar; }
    IPopupMenu& SettingMenu() const { return *popmenuSetting; }
    ILabel& TitleLabel() const { return *lblwebtitle; }
    ILabel& BackLinkLabel() const { return *lblBackservicelist; }
    // The content area that holds the web frame, in client coordinates.
    TRect Panel1Rect() const;

    // IWindowEvents
    void OnClose() override { FormClose(); }
    void OnResize() override { FormResize(); }
    void OnSysCommand(TSysCommand command) override { WMSysCommand(command); }
    void OnTrayIcon(TMouseButton button) override { WMBarIconClick(button); }
    void OnGetMinMaxInfo(TMinMaxInfo& info) override { WMMinMaxInfo(info); }
    void OnPostedRequest(TWindowRequest request) override;

private:
    // A picture of the title bar held at a fixed distance from the bar's right
    // edge. Window buttons name a pressed picture, shown while any mouse button
    // is held on them; links name none.
    struct TRightAnchored {
        IPicture* TFormMain::*Member;
        int Distance; // from the bar's right edge to the picture's left edge
        int Top;
        int Width;
        int Height;
        const char* Picture;
        const char* PressedPicture = nullptr;
        bool AutoSize = false;
        void (TFormMain::*Click)();
    };
    static const TRightAnchored TitleBarRightAnchored[];

    // One row of a popup menu: the item as it is made and what choosing it does.
    struct TMenuRow {
        int Id;
        const wchar_t* Caption;
        void (TFormMain::*Choose)();
        bool Visible = true;
        bool Checked = false;
    };
    static const TMenuRow TaskbarMenuRows[];
    static const TMenuRow SettingMenuRows[];
    template <std::size_t N>
    std::unique_ptr<IPopupMenu> NewMenu(const TMenuRow (&rows)[N]);

    void BuildTitleBar();
    void PlaceRightAnchored();
    void CentreInfos();
    void OpenLink(const std::wstring& url);
    void RunMenuCommand(int id);

    std::unique_ptr<TFrameWeb> FNewFrame;
    std::wstring FRevigateUrl;
    TInputBridge FBridge;
    std::unique_ptr<IPopupMenu> pmtaskbar;
    std::unique_ptr<IPopupMenu> popmenuSetting;
    IPicture* imgTitleLeft = nullptr;
    IPicture* img1 = nullptr;
    ILabel* lblwebtitle = nullptr;
    ILabel* lblBackservicelist = nullptr;
    IPicture* imgInfos = nullptr;
    IPicture* imgService = nullptr;
    IPicture* imgPay = nullptr;
    IPicture* imgHomePage = nullptr;
    IPicture* imgBbs = nullptr;
    IPicture* imgSetting = nullptr;
    IPicture* imgMin = nullptr;
    IPicture* imgMax = nullptr;
    IPicture* imgClose = nullptr;
    bool FInTray = false;
    bool FClosing = false;
    TLifetime FLifetime; // watched by completions that come after a handler returned
};
