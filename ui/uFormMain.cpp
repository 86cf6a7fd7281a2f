#include "ui/uFormMain.h"

#include <exception>

#include "common/TextUtf8.h"
#include "common/uPublicConfig.h"
#include "platform/IApplication.h"
#include "platform/IDialogs.h"
#include "platform/IScreen.h"
#include "platform/IShell.h"
#include "platform/ITray.h"
#include "platform/IUiDispatcher.h"
#include "platform/WinConst.h"
#include "setup/uAutoRun.h"
#include "common/uSettingsFile.h"
#include "ui/Forms.h"
#include "ui/TrayConventions.h"
#include "ui/WindowMath.h"
#include "ui/uFormBack.h"
#include "ui/uFormLogin.h"

namespace {

const std::wstring ReloadPrefix = L"client://loadgame|";
const std::wstring BlankPage = L"about:blank";

// Title-bar pictures kept at a fixed distance from the bar's right edge.
struct TRightAnchor {
    int Distance;
    int Top;
};
constexpr TRightAnchor ServiceAnchor{418, 10};
constexpr TRightAnchor PayAnchor{364, 10};
constexpr TRightAnchor HomePageAnchor{305, 10};
constexpr TRightAnchor BbsAnchor{252, 10};
constexpr TRightAnchor SettingAnchor{195, 10};
constexpr TRightAnchor MinAnchor{99, 1};
constexpr TRightAnchor MaxAnchor{72, 1};
constexpr TRightAnchor CloseAnchor{44, 1};

constexpr int InfosWidth = 168;

} // namespace

TWindowParams TFormMain::CreateParams()
{
    TWindowParams params;
    params.ClassName = L"TFormMain";
    params.Caption = L"FormMain";
    params.Bounds = TRect::FromSize(0, 0, 936, 565);
    params.ExStyle = WinConst::WsExAppWindow;
    params.Color = WindowColor;
    params.DesktopParent = true;
    return params;
}

TFormMain::TFormMain(const TUiContext& context) : TForm(context, CreateParams()), FBridge(*context.Ports.Screen)
{
    BuildTitleBar();
    pmtaskbar = Ports().Menus->NewPopupMenu(*FWindow, {{N1, L"打开"}, {N2, L"退出"}}, [this](int id) {
        RunMenuCommand(id);
    });
    popmenuSetting = Ports().Menus->NewPopupMenu(*FWindow,
                                                 {{mitemFresh, L"刷新"},
                                                  {mitemClearCache, L"清理缓存"},
                                                  {test1, L"test", false, true},
                                                  {mniStartup, L"开机启动"}},
                                                 [this](int id) { RunMenuCommand(id); });
    Ports().Application->SetMessageHook(
        [this](const TQueuedMessage& message, bool& handled) { ApplicationEvents1Message(message, handled); });
    RunHandler([this] { FormCreate(); });
}

TFormMain::~TFormMain()
{
    Ports().Application->SetMessageHook({});
    FormDestroy();
    if (FInTray)
        DisposBarIco();
}

void TFormMain::BuildTitleBar()
{
    const auto maxOnTitle = [this] { imgMaxClick(); };
    const int width = FWindow->ClientSize().Width;

    TPictureParams back;
    back.Bounds = TRect::FromSize(0, 0, width, TitleHeight);
    back.Resource = "TitleBackImage";
    back.Stretch = true;
    back.Events.DblClick = maxOnTitle;
    imgTitleLeft = FWindow->AddPicture(back);

    TPictureParams icon;
    icon.Bounds = TRect::FromSize(2, 3, 32, 32);
    icon.Resource = "TitleIconImage";
    icon.Events.DblClick = maxOnTitle;
    img1 = FWindow->AddPicture(icon);

    TLabelParams title;
    title.Position = {43, 10};
    title.MaxWidth = 350;
    title.Events.DblClick = maxOnTitle;
    lblwebtitle = FWindow->AddLabel(title);

    TLabelParams backLink;
    backLink.Position = {199, 10};
    backLink.MaxWidth = 200;
    backLink.Cursor = TCursor::HandPoint;
    backLink.Events.Click = [this] { lblBackservicelistClick(); };
    backLink.Events.DblClick = maxOnTitle;
    backLink.Events.MouseEnter = [this] { lblBackservicelistMouseEnter(); };
    backLink.Events.MouseLeave = [this] { lblBackservicelistMouseLeave(); };
    lblBackservicelist = FWindow->AddLabel(backLink);

    TPictureParams infos;
    infos.Bounds = TRect::FromSize((width - InfosWidth) / 2, 0, InfosWidth, TitleHeight);
    infos.Resource = "TitleInfosImage";
    infos.Events.DblClick = maxOnTitle;
    imgInfos = FWindow->AddPicture(infos);

    const auto link = [&](TRightAnchor anchor, int w, int h, const char* resource, std::function<void()> click) {
        TPictureParams params;
        params.Bounds = TRect::FromSize(width - anchor.Distance, anchor.Top, w, h);
        params.Resource = resource;
        params.Events.Click = std::move(click);
        return FWindow->AddPicture(params);
    };
    imgService = link(ServiceAnchor, 54, 19, "LinkServiceImage", [this] { imgServiceClick(); });
    imgPay = link(PayAnchor, 59, 19, "LinkPayImage", [this] { imgPayClick(); });
    imgHomePage = link(HomePageAnchor, 53, 19, "LinkHomePageImage", [this] { imgHomePageClick(); });
    imgBbs = link(BbsAnchor, 57, 19, "LinkBbsImage", [this] { imgBbsClick(); });
    imgSetting = link(SettingAnchor, 57, 19, "LinkSettingImage", [this] { imgSettingClick(); });

    // The three window buttons show their pressed picture while any mouse button
    // is held on them.
    const auto windowButton = [&](IPicture* TFormMain::*target, TRightAnchor anchor, int w, int h, bool autoSize,
                                  const char* up, const char* down, std::function<void()> click) {
        TPictureParams params;
        params.Bounds = TRect::FromSize(width - anchor.Distance, anchor.Top, w, h);
        params.Resource = up;
        params.AutoSize = autoSize;
        params.Events.Click = std::move(click);
        params.Events.MouseDown = [this, target, name = std::string(down)](TMouseButton) {
            (this->*target)->SetPicture(name);
        };
        params.Events.MouseUp = [this, target, name = std::string(up)](TMouseButton) {
            (this->*target)->SetPicture(name);
        };
        this->*target = FWindow->AddPicture(params);
    };
    windowButton(&TFormMain::imgMin, MinAnchor, 27, 24, true, "MinUpImage", "MinDownImage",
                 [this] { imgMinClick(); });
    windowButton(&TFormMain::imgMax, MaxAnchor, 28, 24, true, "MaxUpImage", "MaxDownImage",
                 [this] { imgMaxClick(); });
    windowButton(&TFormMain::imgClose, CloseAnchor, 34, 26, false, "CloseUpImage", "CloseDownImage",
                 [this] { imgCloseClick(); });
}

void TFormMain::FormCreate()
{
    AddNewFrame();
    FWindow->SetCaption(ProductTitle);
    FWindow->SetIconFromApplication();
    popmenuSetting->SetVisible(mniStartup, false);
    FWindow->SetStyle(FWindow->Style() | WinConst::WsSysMenu | WinConst::WsMinimizeBox | WinConst::WsMaximizeBox);
    FWindow->SetState(TWindowState::Maximized);
    CentreInfos();
    lblBackservicelist->SetCaption(L"【返回服务器列表】");
}

void TFormMain::AddNewFrame()
{
    FNewFrame = std::make_unique<TFrameWeb>(*Ports().Browsers, *FWindow, Panel1Rect(), *lblwebtitle,
                                            *lblBackservicelist);
    FNewFrame->Browser().Events().BeforeNavigate2 = [this](const std::wstring& url, bool& cancel) {
        FrameBeforeNavigate2(url, cancel);
    };
    FBridge.SetBrowser(&FNewFrame->Browser());
    FNewFrame->Browser().Navigate(GGameUrl);
}

TRect TFormMain::Panel1Rect() const
{
    // Overhangs the window by 2 pixels left and right and 1 at the bottom and
    // covers the lowest 2 pixels of the title bar, hiding the browser's border.
    const TSize client = FWindow->ClientSize();
    return TRect::FromSize(-2, TitleHeight - 2, client.Width + 4, client.Height - TitleHeight + 3);
}

void TFormMain::FormResize()
{
    // Size messages can come while the native window is still being made.
    if (imgTitleLeft == nullptr)
        return;
    if (FNewFrame)
        FNewFrame->Browser().SetBounds(Panel1Rect());
    PlaceRightAnchored();
    CentreInfos();
}

void TFormMain::PlaceRightAnchored()
{
    const int width = FWindow->ClientSize().Width;
    imgTitleLeft->SetBounds(TRect::FromSize(0, 0, width, TitleHeight));
    const auto place = [width](IPicture* picture, TRightAnchor anchor) {
        const TRect bounds = picture->Bounds();
        picture->SetBounds(TRect::FromSize(width - anchor.Distance, anchor.Top, bounds.Width(), bounds.Height()));
    };
    place(imgService, ServiceAnchor);
    place(imgPay, PayAnchor);
    place(imgHomePage, HomePageAnchor);
    place(imgBbs, BbsAnchor);
    place(imgSetting, SettingAnchor);
    place(imgMin, MinAnchor);
    place(imgMax, MaxAnchor);
    place(imgClose, CloseAnchor);
}

void TFormMain::CentreInfos()
{
    const int width = FWindow->ClientSize().Width;
    const TRect bounds = imgInfos->Bounds();
    imgInfos->SetBounds(TRect::FromSize((width - bounds.Width()) / 2, bounds.Top, bounds.Width(), bounds.Height()));
}

void TFormMain::imgMaxClick()
{
    if (FWindow->State() == TWindowState::Maximized) {
        FWindow->SetState(TWindowState::Normal);
        const int screenWidth = Ports().Screen->ScreenSize().Width;
        const int left = RoundHalfEvenRatio(static_cast<long long>(screenWidth) - RestoredWidth, 2);
        FWindow->SetBounds(TRect::FromSize(left, RestoredTop, RestoredWidth, RestoredHeight));
    } else {
        FWindow->SetState(TWindowState::Maximized);
    }
    CentreInfos();
}

void TFormMain::imgMinClick()
{
    FWindow->SetState(TWindowState::Minimized);
}

void TFormMain::imgCloseClick()
{
    FWindow->SendSysCommand(SC_TOTRAY, 0);
}

void TFormMain::WMSysCommand(std::uint32_t wParam, std::uint32_t lParam)
{
    if (SysCommandHandledOutsideTray(wParam, lParam))
        return;
    Ports().Tray->Add(*FWindow, MakeTrayIconRecord());
    FInTray = true;
    FWindow->RawShow(TRawShow::Hide);
}

void TFormMain::WMBarIconClick(std::uint32_t mouseMessage)
{
    if (mouseMessage == WinConst::TrayLeftDown) {
        DisposBarIco();
        FWindow->RawShow(TRawShow::ShowNoActivate);
    } else if (mouseMessage == WinConst::TrayRightDown) {
        const TPoint cursor = Ports().Screen->CursorPos();
        FWindow->SetForeground();
        pmtaskbar->Popup(cursor);
    }
}

void TFormMain::N1Click()
{
    FWindow->RawShow(TRawShow::ShowNoActivate);
    DisposBarIco();
}

void TFormMain::N2Click()
{
    DisposBarIco();
    FWindow->Close();
}

void TFormMain::DisposBarIco()
{
    Ports().Tray->Remove(*FWindow, 0);
    FInTray = false;
}

void TFormMain::WMMinMaxInfo(TMinMaxInfo& info)
{
    const TSize screen = Ports().Screen->ScreenSize();
    info.MaxPosition = {0, 0};
    info.MaxSize = screen;
    const std::optional<TRect> taskbar = Ports().Screen->TaskbarRect();
    if (!taskbar)
        return;
    const TRect bar = *taskbar;
    const bool spansWidth = bar.Width() >= screen.Width;
    const bool spansHeight = bar.Height() >= screen.Height;
    if (spansWidth && bar.Top <= 0 && bar.Bottom < screen.Height) {
        // At the top: the window starts below it.
        info.MaxPosition = {0, bar.Bottom};
        info.MaxSize = {screen.Width, screen.Height - bar.Height()};
    } else if (spansHeight && bar.Left <= 0 && bar.Right < screen.Width) {
        info.MaxPosition = {bar.Right, 0};
        info.MaxSize = {screen.Width - bar.Width(), screen.Height};
    } else if (spansHeight && bar.Left > 0) {
        info.MaxSize = {screen.Width - bar.Width(), screen.Height};
    } else {
        // At the bottom (the usual place): the screen above it.
        info.MaxSize = {screen.Width, screen.Height - bar.Height()};
    }
}

void TFormMain::imgSettingClick()
{
    const TRect setting = imgSetting->Bounds();
    const TPoint screen = FWindow->ClientToScreen({setting.Left, setting.Top + SettingMenuDrop});
    popmenuSettingPopup();
    popmenuSetting->Popup(screen);
}

void TFormMain::popmenuSettingPopup()
{
    popmenuSetting->SetChecked(mniStartup, IsAutoRunRegistered(Ports(), Ports().Application->Title()));
}

void TFormMain::mitemFreshClick()
{
    if (FNewFrame)
        FNewFrame->Browser().Refresh();
}

void TFormMain::mitemClearCacheClick()
{
    if (FNewFrame)
        FNewFrame->Browser().ClearCache();
    Ports().Dialogs->ShowMessage(L"缓存清除完毕！");
}

void TFormMain::test1Click()
{
    if (!FNewFrame)
        return;
    lblwebtitle->SetCaption(FNewFrame->Browser().LocationName());
    lblwebtitle->SetCaption(FNewFrame->Browser().LocationURL());
}

void TFormMain::mniStartupClick()
{
    const std::wstring title = Ports().Application->Title();
    if (IsAutoRunRegistered(Ports(), title)) {
        RemoveAutoRun(Ports(), title);
        WriteAutoRunChoice(Ports(), false);
    } else {
        AddAutoRun(Ports(), title, title);
        WriteAutoRunChoice(Ports(), true);
    }
}

void TFormMain::RunMenuCommand(int id)
{
    try {
        switch (id) {
        case N1: N1Click(); break;
        case N2: N2Click(); break;
        case mitemFresh: mitemFreshClick(); break;
        case mitemClearCache: mitemClearCacheClick(); break;
        case test1: test1Click(); break;
        case mniStartup: mniStartupClick(); break;
        default: break;
        }
    } catch (const std::exception& error) {
        Ports().Dialogs->ShowError(FromUtf8(error.what()));
    }
}

void TFormMain::OpenLink(const std::wstring& url)
{
    Ports().Shell->OpenUrl(url);
}

void TFormMain::imgHomePageClick()
{
    OpenLink(GameHomeUrl);
}

void TFormMain::imgPayClick()
{
    // An address the system refuses still leaves the player a way to pay.
    const std::wstring url = BuildPayUrl();
    if (url.empty() || !Ports().Shell->OpenUrl(url))
        OpenLink(PayDefaultUrl);
}

void TFormMain::imgBbsClick()
{
    OpenLink(ForumUrl);
}

void TFormMain::imgServiceClick()
{
    OpenLink(ServiceUrl);
}

void TFormMain::lblBackservicelistClick()
{
    FWindow->Close();
}

void TFormMain::lblBackservicelistMouseEnter()
{
    lblBackservicelist->SetUnderline(true);
}

void TFormMain::lblBackservicelistMouseLeave()
{
    lblBackservicelist->SetUnderline(false);
}

void TFormMain::FrameBeforeNavigate2(const std::wstring& url, bool& cancel)
{
    if (url.compare(0, ReloadPrefix.size(), ReloadPrefix) != 0)
        return;
    FRevigateUrl = url.substr(ReloadPrefix.size());
    FWindow->PostToSelf(WM_RELOADGAME, 0, 0);
    cancel = true;
}

void TFormMain::OnPostedMessage(std::uint32_t message, std::uint32_t, std::uint32_t)
{
    if (message == WM_RELOADGAME)
        WMReloadGame();
}

void TFormMain::WMReloadGame()
{
    if (!FNewFrame)
        return;
    IBrowser& browser = FNewFrame->Browser();
    if (browser.Busy())
        browser.Stop();
    browser.Navigate(BlankPage);
    browser.Navigate(FRevigateUrl);
}

void TFormMain::FormClose()
{
    if (FClosing)
        return;
    FClosing = true;
    if (FormBack)
        FormBack->Window().Show();
    if (FormLogin)
        FormLogin->Browser().Refresh();
    // The native window and the browser's own go when this returns: the frame
    // is stopped, blanked and freed while they still live.
    FormDestroy();
    TFormMain* self = this;
    Ports().Dispatcher->Post([self] {
        if (FormMain.get() == self && self->Closing())
            FormMain.reset();
    });
}

void TFormMain::FormDestroy()
{
    if (!FNewFrame)
        return;
    FBridge.SetBrowser(nullptr);
    IBrowser& browser = FNewFrame->Browser();
    browser.Events().BeforeNavigate2 = nullptr;
    if (browser.Busy())
        browser.Stop();
    browser.Navigate(BlankPage);
    FNewFrame.reset();
}

void TFormMain::ApplicationEvents1Message(const TQueuedMessage& message, bool& handled)
{
    FBridge.ApplicationEvents1Message(message, handled);
}

bool TFormMain::CallPageScript(const std::wstring& name, std::int32_t x, std::int32_t y)
{
    return FBridge.CallPageScript(name, x, y);
}
