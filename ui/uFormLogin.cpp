#include "ui/uFormLogin.h"

#include "common/AsciiCase.h"
#include "common/FloatingPoint.h"
#include "common/SiteAddress.h"
#include "common/StartupTrace.h"
#include "common/uPublicConfig.h"
#include "platform/IApplication.h"
#include "platform/IScreen.h"
#include "platform/IUiDispatcher.h"
#include "ui/Forms.h"
#include "ui/uFormBack.h"
#include "ui/uFormMain.h"

namespace {

constexpr int FormWidth = 1120;
constexpr int FormHeight = 530;

TWindowParams LoginWindowParams(const TPorts& ports, IWindow* owner)
{
    TWindowParams params;
    params.ClassName = L"TFormLogin";
    params.Caption = L"FormLogin";
    // Centred on the desktop until the background window moves it onto itself.
    const TSize screen = ports.Screen->ScreenSize();
    params.Bounds =
        TRect::FromSize((screen.Width - FormWidth) / 2, (screen.Height - FormHeight) / 2, FormWidth, FormHeight);
    params.Color = 0x000000;
    params.ColorKeyTransparent = true;
    params.Owner = owner;
    return params;
}

} // namespace

TFormLogin::TFormLogin(const TUiContext& context, IWindow* owner)
    : TForm(context, LoginWindowParams(context.Ports, owner))
{
    browser = Ports().Browsers->NewBrowser(*FWindow, BrowserRect, BrowserSettings::Login);
    browser->Events().BeforeNavigate2 = [this](const TNavigation& navigation) { browserBeforeNavigate2(*navigation); };
    browser->Events().DocumentComplete = [this](const std::wstring&) {
        TraceStartupStep(*Ports().Log, "login page loaded");
        LoginPageUp();
    };
    FWindow->SetTimer(tmrPageUpWait, PageUpWaitMs);
    TPictureParams close;
    close.Bounds = CloseRect;
    close.Resource = "LoginCloseImage";
    close.Cursor = TCursor::HandPoint;
    close.Events.Click = [this] { imgCloseClick(); };
    imgClose = FWindow->AddPicture(close);
    TPictureParams min;
    min.Bounds = MinRect;
    min.Resource = "LoginMinImage";
    min.Cursor = TCursor::HandPoint;
    min.Events.Click = [this] { imgMinClick(); };
    imgMin = FWindow->AddPicture(min);
    RunHandler([this] { FormCreate(); });
}

TFormLogin::~TFormLogin()
{
    if (browser)
        browser->Events() = {};
}

// The login page is there (or waited for long enough): the steps that wait
// for it run; each later document reports it again, the program runs them once.
void TFormLogin::LoginPageUp()
{
    FWindow->KillTimer(tmrPageUpWait);
    if (FContext.LoginPageUp)
        FContext.LoginPageUp();
}

void TFormLogin::OnTimer(std::uintptr_t id)
{
    if (id == tmrPageUpWait)
        RunHandler([this] { LoginPageUp(); });
}

void TFormLogin::FormCreate()
{
    const TRect bounds = FWindow->Bounds();
    FWindow->SetBounds(TRect::FromSize(bounds.Left, bounds.Top, FormWidth, FormHeight));
    browser->SetBounds(BrowserRect);
    imgMin->SetBounds(MinRect);
    imgClose->SetBounds(CloseRect);
    FWindow->SetCaption(Ports().Application->Title());
    browser->Navigate(LoginPageUrl);
    TraceStartupStep(*Ports().Log, "login page requested");
    if (FContext.UpdateStep && !FContext.UpdateStep(*FWindow))
        return;
    TraceStartupStep(*Ports().Log, "version check done");
    SetGameFloatingPoint();
}

void TFormLogin::CaptureAccount(const TPageInputs& page)
{
    if (!page.Answered) {
        // A page too busy to be read may show another account than the
        // one read from it before: none is better than that one.
        GUserName.clear();
        return;
    }
    for (const THtmlInputElement& input : page.Inputs) {
        if (input.Value.empty() || AsciiUpperCase(input.Type) != L"TEXT")
            continue;
        if (input.Name == L"username")
            GUserName = input.Value;
        if (input.Name == L"loginexeaccount")
            GUserName = input.Value;
    }
}

void TFormLogin::browserBeforeNavigate2(TNavigationDecision& navigation)
{
    CaptureAccount(navigation.Inputs());
    // Only the enter-game host and path of the address itself: a marker in
    // another address's query, fragment or path is not a server choice.
    const std::wstring url = navigation.Url();
    if (IsEnterGameAddress(url)) {
        GGameUrl = url;
        navigation.Cancel();
        EnterGame(url);
    }
}

void TFormLogin::EnterGame(const std::wstring&)
{
    // One game window at a time: an earlier one is released before the new one
    // takes its place.
    FormMain.reset();
    FormMain = std::make_unique<TFormMain>(FContext);
    FormMain->Window().Show();
    FWindow->Hide();
    if (FormBack)
        FormBack->Window().Hide();
}

void TFormLogin::imgCloseClick()
{
    FWindow->Close();
}

void TFormLogin::imgMinClick()
{
    if (FormBack)
        FormBack->Window().SetState(TWindowState::Minimized);
}

void TFormLogin::FormClose()
{
    if (FClosing)
        return;
    FClosing = true;
    if (FormBack)
        FormBack->ReleasePopupManager();
    Ports().Application->Terminate();
    TFormLogin* self = this;
    Ports().Dispatcher->Post([self] {
        if (FormLogin.get() == self)
            FormLogin.reset();
    });
}

TResizeEdge TFormLogin::FormDragMsg(TPoint screen) const
{
    if (!FWindow)
        return TResizeEdge::None;
    const TRect r = FWindow->Bounds();
    const int x = screen.X;
    const int y = screen.Y;
    if (x >= r.Left + r.Width() - 6 && y >= r.Top + r.Height() - 6)
        return TResizeEdge::BottomRight;
    if (x >= r.Left + r.Width() - 4)
        return TResizeEdge::Right;
    if (y >= r.Top + r.Height() - 4)
        return TResizeEdge::Bottom;
    return TResizeEdge::None;
}
