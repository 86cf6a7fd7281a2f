/*
 * Runs the background window under the login window. The constructor builds the tray menu and runs
 * FormCreate, which sizes the window, starts the announcement worker if the context supplies one
 * and paints the layered picture. The first show creates the login window, centres the pair and,
 * for an autorun start, sends both into the tray. FInTray records whether the icon is there, for
 * RestoreFromTray and the destructor.
 */
#include "ui/uFormBack.h"

#include <stdexcept>
#include <vector>

#include "common/CommandLine.h"
#include "common/DecimalText.h"
#include "common/PictureDensity.h"
#include "common/uPublicConfig.h"
#include "platform/IApplication.h"
#include "platform/ICommandLine.h"
#include "platform/IResources.h"
#include "platform/IScreen.h"
#include "platform/ITray.h"
#include "ui/Forms.h"
#include "ui/TrayConventions.h"
#include "ui/WindowMath.h"
#include "ui/uFormLogin.h"

namespace {

TWindowParams BackWindowParams()
{
    TWindowParams params;
    params.ClassName = L"TFormBack";
    params.Caption = L"FormBack";
    params.Bounds = TRect::FromSize(0, 0, TFormBack::FormWidth, TFormBack::FormHeight);
    return params;
}

} // namespace

TFormBack::TFormBack(const TUiContext& context) : TForm(context, BackWindowParams())
{
    pmtaskbar = Ports().Menus->NewPopupMenu(*FWindow, {{mniOpen, L"打开"}, {mniExit, L"退出"}}, [this](int id) {
        if (id == mniOpen)
            mniOpenClick();
        else if (id == mniExit)
            mniExitClick();
    });
    // Run through the error net, so a missing background picture shows an error box instead of
    // ending construction.
    RunHandler([this] { FormCreate(); });
}

TFormBack::~TFormBack()
{
    // A destroyed window's icon would stay in the tray until the pointer passes over it.
    if (FInTray)
        Ports().Tray->Remove(*FWindow, 0);
    // Only signals the worker; when FPopupManager is destroyed after this body, any wait for its
    // end happens there.
    ReleasePopupManager();
}

void TFormBack::FormCreate()
{
    const TRect bounds = FWindow->Bounds();
    FWindow->SetBounds(TRect::FromSize(bounds.Left, bounds.Top, FormWidth, FormHeight));
    IfFristActive = true;
    FWindow->SetIconFromApplication();
    Ports().Application->SetTitle(ProductTitle);
    FWindow->SetCaption(ProductTitle);
    if (FContext.NewPopupWorker)
        FPopupManager = FContext.NewPopupWorker();
    TWindowTraits traits = FWindow->Traits();
    traits.SystemMenu = true;
    traits.Minimizable = true;
    FWindow->SetTraits(traits);
    DrawLayeredBackground(Ports(), *FWindow, "LoginBackImage", 100);
}

int TFormBack::ConstantAlphaFor(int opacityPercent)
{
    // For example 50 gives 50 × 255 / 100 = 127.5, which rounds to the even 128; 100 and any value
    // out of range give 255, and 0 gives 0.
    if (opacityPercent < 0 || opacityPercent > 100)
        opacityPercent = 100;
    return RoundHalfEvenRatio(static_cast<long long>(opacityPercent) * 255, 100);
}

void TFormBack::DrawLayeredBackground(const TPorts& ports, IWindow& window, const std::string& resourceName,
                                      int opacityPercent)
{
    const auto png = ports.Resources->Find(resourceName);
    if (png.empty())
        throw std::runtime_error("The picture resource " + resourceName + " is missing.");
    const int alpha = ConstantAlphaFor(opacityPercent);
    TWindowTraits traits = window.Traits();
    traits.Layered = true;
    window.SetTraits(traits);
    // The twin twice as dense, for displays that scale; found, not decoded.
    const TPictureChoice dense = ChoosePicture(*ports.Resources, resourceName, 200);
    TPictureDrawings drawings{png, {}};
    // Only a choice at density 2 fills TwoX; otherwise it stays empty.
    if (dense.Density == 2)
        drawings.TwoX = ports.Resources->Find(dense.Resource);
    window.SetLayeredPictures(drawings, alpha);
}

std::wstring TFormBack::MakeTempImageName(const TTimeOfDay& utc)
{
    // For 9:05:03.007 this gives "~9537.png".
    return L"~" + DecimalText(utc.Hour) + DecimalText(utc.Minute) + DecimalText(utc.Second) +
           DecimalText(utc.Millisecond) + L".png";
}

void TFormBack::OnShow()
{
    RunHandler([this] { FormShow(); });
    // FormShow runs before the centring, so the login window already exists and the move carries
    // it along.
    if (!FPlacedOnScreen) {
        // The first show centres the window in the work area; the move takes the
        // login window along (WMOnMove).
        FPlacedOnScreen = true;
        const TRect area = Ports().Screen->WorkArea();
        const TRect bounds = FWindow->Bounds();
        FWindow->MoveTo(
            {area.Left + (area.Width() - bounds.Width()) / 2, area.Top + (area.Height() - bounds.Height()) / 2});
    }
}

void TFormBack::FormShow()
{
    // Created once, on the first show; later shows only show it again unless it is closing.
    if (!FormLogin)
        FormLogin = std::make_unique<TFormLogin>(FContext, FWindow.get());
    if (FormLogin && !FormLogin->Closing())
        FormLogin->Window().Show();
    CheckMinsizeAfterClose();
}

void TFormBack::CheckMinsizeAfterClose()
{
    // Only a show while IfFristActive is set, and only when the command line marks an autorun
    // start, sends the pair into the tray; IfFristActive is cleared only in that case, so a normal
    // start checks again on each show.
    if (!IfFristActive)
        return;
    if (!IsAutoRunStart(Ports().CommandLine->Arguments()))
        return;
    IfFristActive = false;
    // When no tray host is there the command only minimises, FInTray stays false and no timer is
    // set.
    FWindow->SendSysCommand(TSysCommand::ToTray);
    // The framework shows the window once more, minimised; the timer hides it again.
    if (FInTray)
        FWindow->SetTimer(HideTimerId(), HideTimerMs);
}

void TFormBack::ReleasePopupManager()
{
    if (FPopupManager)
        FPopupManager->Terminate();
}

std::uintptr_t TFormBack::HideTimerId() const
{
    // The window handle doubles as the timer id, the same value for SetTimer and both KillTimer
    // calls.
    return static_cast<std::uintptr_t>(FWindow->Handle());
}

void TFormBack::WMSysCommand(TSysCommand command)
{
    if (SysCommandHandledOutsideTray(command))
        return;
    // Drops the taskbar button and minimises before adding the icon, then hides the login window
    // and this one.
    FWindow->SetTraits(IntoTrayTraits(FWindow->Traits()));
    FWindow->SetState(TWindowState::Minimized);
    Ports().Tray->Add(*FWindow, MakeTrayIconRecord());
    FInTray = true;
    if (FormLogin)
        FormLogin->Window().RawShow(TRawShow::Hide);
    FWindow->RawShow(TRawShow::Hide);
}

void TFormBack::RestoreFromTray()
{
    // Undoes WMSysCommand: icon removed, taskbar button back, a pending hide timer cancelled so it
    // cannot hide the window again, then both windows shown.
    Ports().Tray->Remove(*FWindow, 0);
    FInTray = false;
    FWindow->SetTraits(OutOfTrayTraits(FWindow->Traits()));
    FWindow->KillTimer(HideTimerId());
    FWindow->RawShow(TRawShow::ShowNormal);
    if (FormLogin)
        FormLogin->Window().RawShow(TRawShow::ShowNormal);
    FWindow->SetForeground();
    FWindow->Activate();
}

void TFormBack::WMBarIconClick(TMouseButton button)
{
    if (button == TMouseButton::Left)
        RestoreFromTray();
    else if (button == TMouseButton::Right)
        pmtaskbar->Popup(Ports().Screen->CursorPos());
}

void TFormBack::WMOnTimer(std::uintptr_t)
{
    FWindow->RawShow(TRawShow::Hide);
    FWindow->KillTimer(HideTimerId());
}

void TFormBack::MoveLoginOntoSelf()
{
    // The login window takes this window's top-left corner; both are 1120 × 530, so it covers it
    // exactly.
    if (FormLogin && FWindow)
        FormLogin->Window().MoveTo(FWindow->Bounds().TopLeft());
}

void TFormBack::WMOnMove()
{
    MoveLoginOntoSelf();
}

void TFormBack::FormMouseDown(TMouseButton, TPoint)
{
    MoveLoginOntoSelf();
    // The default handling of this command releases the capture and runs the
    // system's move loop; each move takes the login window along.
    FWindow->SendSysCommand(TSysCommand::MoveByMouse);
}

void TFormBack::mniOpenClick()
{
    RestoreFromTray();
}

void TFormBack::mniExitClick()
{
    FWindow->Close();
}

void TFormBack::OnClose()
{
    // Closing the main window ends the application.
    Ports().Application->Terminate();
}
