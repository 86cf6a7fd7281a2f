/*
 * Runs the game window: a browser frame under a title bar of pictures and labels, a tray menu and
 * a settings menu. The constructor builds the title bar, then both menus, then runs FormCreate,
 * which makes the frame and sends it to GGameUrl. Menu choices go through RunMenuCommand, which
 * finds each id in the two static row tables. Client links with ReloadPrefix become a posted
 * reload. Closing tears the frame down at once and posts the form's release; the destructor's
 * teardown then finds nothing left to do.
 */
#include "ui/uFormMain.h"

#include <span>
#include <vector>

#include "common/SiteAddress.h"
#include "common/uPublicConfig.h"
#include "platform/IApplication.h"
#include "platform/IDialogs.h"
#include "platform/IScreen.h"
#include "platform/IShell.h"
#include "platform/ITray.h"
#include "platform/IUiDispatcher.h"
#include "setup/uAutoRun.h"
#include "common/uSettingsFile.h"
#include "ui/Forms.h"
#include "ui/TrayConventions.h"
#include "ui/WindowMath.h"
#include "ui/uFormBack.h"
#include "ui/uFormLogin.h"

namespace {

// Links whose address starts with this prefix are client commands: the rest of the address is the
// page to reload the game with.
const std::wstring ReloadPrefix = L"client://loadgame|";
// Navigated before each reload and at teardown, so the old page is left first.
const std::wstring BlankPage = L"about:blank";

// Width of the centred title picture: with a client width of 1000 its left edge is (1000 - 168) /
// 2 = 416.
constexpr int InfosWidth = 168;

} // namespace

// clang-format off
const TFormMain::TRightAnchored TFormMain::TitleBarRightAnchored[] = {
    {.Member = &TFormMain::imgService, .Distance = 418, .Top = 10, .Width = 54, .Height = 19,
     .Picture = "LinkServiceImage", .Click = &TFormMain::imgServiceClick},
    {.Member = &TFormMain::imgPay, .Distance = 364, .Top = 10, .Width = 59, .Height = 19,
     .Picture = "LinkPayImage", .Click = &TFormMain::imgPayClick},
    {.Member = &TFormMain::imgHomePage, .Distance = 305, .Top = 10, .Width = 53, .Height = 19,
     .Picture = "LinkHomePageImage", .Click = &TFormMain::imgHomePageClick},
    {.Member = &TFormMain::imgBbs, .Distance = 252, .Top = 10, .Width = 57, .Height = 19,
     .Picture = "LinkBbsImage", .Click = &TFormMain::imgBbsClick},
    {.Member = &TFormMain::imgSetting, .Distance = 195, .Top = 10, .Width = 57, .Height = 19,
     .Picture = "LinkSettingImage", .Click = &TFormMain::imgSettingClick},
    {.Member = &TFormMain::imgMin, .Distance = 99, .Top = 1, .Width = 27, .Height = 24,
     .Picture = "MinUpImage", .PressedPicture = "MinDownImage", .AutoSize = true, .Click = &TFormMain::imgMinClick},
    {.Member = &TFormMain::imgMax, .Distance = 72, .Top = 1, .Width = 28, .Height = 24,
     .Picture = "MaxUpImage", .PressedPicture = "MaxDownImage", .AutoSize = true, .Click = &TFormMain::imgMaxClick},
    {.Member = &TFormMain::imgClose, .Distance = 44, .Top = 1, .Width = 34, .Height = 26,
     .Picture = "CloseUpImage", .PressedPicture = "CloseDownImage", .Click = &TFormMain::imgCloseClick},
};
// clang-format on

const TFormMain::TMenuRow TFormMain::TaskbarMenuRows[] = {
    {.Id = N1, .Caption = L"打开", .Choose = &TFormMain::N1Click},
    {.Id = N2, .Caption = L"退出", .Choose = &TFormMain::N2Click},
};

// The test row is hidden but stays in the table, so its id still maps to test1Click in
// RunMenuCommand.
const TFormMain::TMenuRow TFormMain::SettingMenuRows[] = {
    {.Id = mitemFresh, .Caption = L"刷新", .Choose = &TFormMain::mitemFreshClick},
    {.Id = mitemClearCache, .Caption = L"清理缓存", .Choose = &TFormMain::mitemClearCacheClick},
    {.Id = test1, .Caption = L"test", .Choose = &TFormMain::test1Click, .Visible = false, .Checked = true},
    {.Id = mniStartup, .Caption = L"开机启动", .Choose = &TFormMain::mniStartupClick},
};

// Turns a row table into menu items; every item's choice goes to RunMenuCommand, which finds the
// handler by id in the tables again.
template <std::size_t N>
std::unique_ptr<IPopupMenu> TFormMain::NewMenu(const TMenuRow (&rows)[N])
{
    std::vector<TMenuItem> items;
    for (const TMenuRow& row : rows)
        items.push_back({.Id = row.Id, .Caption = row.Caption, .Visible = row.Visible, .Checked = row.Checked});
    return Ports().Menus->NewPopupMenu(*FWindow, std::move(items), [this](int id) { RunMenuCommand(id); });
}

TWindowParams TFormMain::CreateParams()
{
    TWindowParams params;
    params.ClassName = L"TFormMain";
    params.Caption = L"FormMain";
    params.Bounds = TRect::FromSize(0, 0, 936, 565);
    params.Traits.TaskbarButton = true;
    params.Color = WindowColor;
    params.DesktopParent = true;
    return params;
}

TFormMain::TFormMain(const TUiContext& context) : TForm(context, CreateParams())
{
    // Order matters: the title bar makes lblwebtitle and lblBackservicelist, which AddNewFrame in
    // FormCreate hands to the frame, and the menus must exist before FormCreate changes the
    // setting menu.
    BuildTitleBar();
    pmtaskbar = NewMenu(TaskbarMenuRows);
    popmenuSetting = NewMenu(SettingMenuRows);
    RunHandler([this] { FormCreate(); });
}

TFormMain::~TFormMain()
{
    // Ended before the teardown, matching the alive check in the cache-clearing callback.
    FLifetime.End();
    // Does nothing when FormClose has already torn the frame down.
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

    // Each row's picture is placed Distance pixels left of the right edge: with a client width of
    // 1000, imgClose starts at 956 and imgMin at 901.
    for (const TRightAnchored& row : TitleBarRightAnchored) {
        TPictureParams params;
        params.Bounds = TRect::FromSize(width - row.Distance, row.Top, row.Width, row.Height);
        params.Resource = row.Picture;
        params.AutoSize = row.AutoSize;
        // The handler is copied into the closure; the pressed-picture closures may keep a
        // reference to row because the table is static.
        params.Events.Click = [this, click = row.Click] { (this->*click)(); };
        if (row.PressedPicture) {
            params.Events.MouseDown = [this, &row](TMouseButton) {
                (this->*row.Member)->SetPicture(row.PressedPicture);
            };
            params.Events.MouseUp = [this, &row](TMouseButton) { (this->*row.Member)->SetPicture(row.Picture); };
        }
        this->*row.Member = FWindow->AddPicture(params);
    }
}

void TFormMain::FormCreate()
{
    AddNewFrame();
    FWindow->SetCaption(ProductTitle);
    FWindow->SetIconFromApplication();
    // The autorun entry is hidden in this window's setting menu; its checkmark is still refreshed
    // when the menu opens.
    popmenuSetting->SetVisible(mniStartup, false);
    TWindowTraits traits = FWindow->Traits();
    traits.SystemMenu = true;
    traits.Minimizable = true;
    traits.Maximizable = true;
    FWindow->SetTraits(traits);
    FWindow->SetState(TWindowState::Maximized);
    CentreInfos();
    lblBackservicelist->SetCaption(L"【返回服务器列表】");
}

void TFormMain::AddNewFrame()
{
    // The frame gets the title and back-link labels to update; the bridge is pointed at its
    // browser before the first navigation.
    FNewFrame =
        std::make_unique<TFrameWeb>(*Ports().Browsers, *FWindow, Panel1Rect(), *lblwebtitle, *lblBackservicelist);
    FNewFrame->Browser().Events().BeforeNavigate2 = [this](const TNavigation& navigation) {
        FrameBeforeNavigate2(*navigation);
    };
    FBridge.SetBrowser(&FNewFrame->Browser());
    FNewFrame->Browser().Navigate(GGameUrl);
}

TRect TFormMain::Panel1Rect() const
{
    // Overhangs the window by 2 pixels left and right and 1 at the bottom and
    // covers the lowest 2 pixels of the title bar, hiding the browser's border.
    const TSize client = FWindow->ClientSize();
    // For a client of 1000 × 600 the browser spans x from -2 to 1002 and ends one pixel below the
    // bottom.
    return TRect::FromSize(-2, TitleHeight - 2, client.Width + 4, client.Height - TitleHeight + 3);
}

void TFormMain::FormResize()
{
    // Size messages can come while the native window is still being made.
    if (imgTitleLeft == nullptr)
        return;
    // The browser, the right-anchored pictures and the centred one all follow the new client size.
    if (FNewFrame)
        FNewFrame->Browser().SetBounds(Panel1Rect());
    PlaceRightAnchored();
    CentreInfos();
}

void TFormMain::PlaceRightAnchored()
{
    const int width = FWindow->ClientSize().Width;
    imgTitleLeft->SetBounds(TRect::FromSize(0, 0, width, TitleHeight));
    for (const TRightAnchored& row : TitleBarRightAnchored) {
        IPicture* picture = this->*row.Member;
        const TRect bounds = picture->Bounds();
        // Only the left edge moves; each picture keeps its current size, which an auto-sized one
        // may have changed from its row's width.
        picture->SetBounds(TRect::FromSize(width - row.Distance, row.Top, bounds.Width(), bounds.Height()));
    }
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
        // Centres the restored window: the free width is halved with halves going to the even
        // neighbour, so 1001 spare pixels give 500 and 1003 give 502.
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
    // The close button does not close: it asks to hide into the tray, which
    // SysCommandHandledOutsideTray turns into minimising when no tray host exists.
    FWindow->SendSysCommand(TSysCommand::ToTray);
}

void TFormMain::WMSysCommand(TSysCommand command)
{
    if (SysCommandHandledOutsideTray(command))
        return;
    // Unlike the background window, the traits and state stay as they are; only the icon is added
    // and the window hidden.
    Ports().Tray->Add(*FWindow, MakeTrayIconRecord());
    FInTray = true;
    FWindow->RawShow(TRawShow::Hide);
}

void TFormMain::WMBarIconClick(TMouseButton button)
{
    if (button == TMouseButton::Left) {
        DisposBarIco();
        FWindow->RawShow(TRawShow::ShowNoActivate);
    } else if (button == TMouseButton::Right) {
        // The cursor is read before the window is brought forward, so the menu opens where the
        // click was.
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
    // For a 1920 × 1080 screen with a 40-pixel bar across the top, the window is maximised at (0,
    // 40) with size 1920 × 1040; a bar at the left moves the position right instead, one at the
    // right only narrows the size.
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
    // The menu opens SettingMenuDrop pixels below the top of the setting picture, in screen
    // coordinates.
    const TPoint screen = FWindow->ClientToScreen({setting.Left, setting.Top + SettingMenuDrop});
    popmenuSettingPopup();
    popmenuSetting->Popup(screen);
}

void TFormMain::popmenuSettingPopup()
{
    // The checkmark shows whether the autorun entry is registered under the application title,
    // read each time the menu opens.
    popmenuSetting->SetChecked(mniStartup, IsAutoRunRegistered(Ports(), Ports().Application->Title()));
}

void TFormMain::mitemFreshClick()
{
    if (FNewFrame)
        FNewFrame->Browser().Refresh();
}

void TFormMain::mitemClearCacheClick()
{
    if (!FNewFrame) {
        Ports().Dialogs->ShowMessage(L"缓存清除完毕！");
        return;
    }
    // The player may close the window while the data goes: the message is
    // shown only to a window that is still there and not closing.
    FNewFrame->Browser().ClearCache([this, alive = FLifetime.Watch()] {
        if (!alive.Alive() || FClosing)
            return;
        // Shown through RunHandler, so an error here is caught like any handler's.
        RunHandler([this] { Ports().Dialogs->ShowMessage(L"缓存清除完毕！"); });
    });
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
    // Toggles: a registered entry is removed and the choice saved as off, otherwise it is added
    // under the title and saved as on.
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
    RunHandler([this, id] {
        // The taskbar rows are searched first and the first matching id wins; an unknown id does
        // nothing.
        const std::span<const TMenuRow> menus[] = {TaskbarMenuRows, SettingMenuRows};
        for (const std::span<const TMenuRow> rows : menus)
            for (const TMenuRow& row : rows)
                if (row.Id == id)
                    return (this->*row.Choose)();
    });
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

void TFormMain::FrameBeforeNavigate2(TNavigationDecision& navigation)
{
    const std::wstring& url = navigation.Url();
    if (url.compare(0, ReloadPrefix.size(), ReloadPrefix) != 0)
        return;
    // Never to the client address itself. The game is reloaded only with a
    // web address of the platform: a script, a local file or a foreign site
    // asked for by any frame of the page is dropped.
    navigation.Cancel();
    const std::wstring target = url.substr(ReloadPrefix.size());
    if (!IsPlatformAddress(target))
        return;
    FRevigateUrl = target;
    // The reload runs later from the posted request, outside this navigation event; FRevigateUrl
    // keeps only the last target, so two quick requests both load it.
    FWindow->PostRequest(TWindowRequest::ReloadGame);
}

void TFormMain::OnPostedRequest(TWindowRequest request)
{
    if (request == TWindowRequest::ReloadGame)
        WMReloadGame();
}

void TFormMain::WMReloadGame()
{
    if (!FNewFrame)
        return;
    IBrowser& browser = FNewFrame->Browser();
    // A page still loading is stopped before going blank and then to the new address.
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
    // The background and login windows come back, and the login page is refreshed for the next
    // server choice.
    if (FormBack)
        FormBack->Window().Show();
    if (FormLogin)
        FormLogin->Browser().Refresh();
    // The native window and the browser's own go when this returns: the frame
    // is stopped, blanked and freed while they still live.
    FormDestroy();
    TFormMain* self = this;
    Ports().Dispatcher->Post([self] {
        // The form is released only if it is still the current game window and closing; a newer
        // game window made by EnterGame in the meantime is left alone.
        if (FormMain.get() == self && self->Closing())
            FormMain.reset();
    });
}

void TFormMain::FormDestroy()
{
    if (!FNewFrame)
        return;
    // The bridge and the navigation handler are cut first, so nothing reaches this form while the
    // page goes blank and the frame is freed.
    FBridge.SetBrowser(nullptr);
    IBrowser& browser = FNewFrame->Browser();
    browser.Events().BeforeNavigate2 = nullptr;
    if (browser.Busy())
        browser.Stop();
    browser.Navigate(BlankPage);
    FNewFrame.reset();
}

bool TFormMain::CallPageScript(const std::wstring& name, std::int32_t x, std::int32_t y)
{
    return FBridge.CallPageScript(name, x, y);
}
