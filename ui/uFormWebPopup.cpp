/*
 * Builds the announcement pop-up from a background picture, a clickable close area and a browser,
 * then drives it through navigation events and one timer. InitPopupParam arms the automatic close,
 * starts the load and parks the window just outside the work area; the first completed navigation
 * records the announcement and moves the window into view. The close area, the timer, a failed
 * navigation and the system close command all end in HideForm, which only hides. SetAutoClose
 * alone keeps the timer and FAutoCloseEnabled in step.
 */
#include "ui/uFormWebPopup.h"

#include <exception>

#include "common/uPublicUnit.h"
#include "common/uSettingsFile.h"
#include "platform/IScreen.h"

namespace {

TWindowParams PopupWindowParams()
{
    TWindowParams params;
    params.ClassName = L"TFormWebPopup";
    params.Caption = L"Zenqo\u516c\u544a"; // Zenqo公告
    params.Bounds = TRect::FromSize(0, 0, TFormWebPopup::FormWidth, TFormWebPopup::FormHeight);
    params.Color = 0xF0F0F0; // button face
    params.DesktopParent = true;
    return params;
}

} // namespace

TFormWebPopup::TFormWebPopup(const TUiContext& context) : TForm(context, PopupWindowParams())
{
    TPictureParams back;
    back.Bounds = TRect::FromSize(0, 0, FormWidth, FormHeight);
    back.Resource = "PopupBackImage";
    back.Enabled = false;
    imgBack = FWindow->AddPicture(back);
    TPictureParams closeArea;
    closeArea.Bounds = imgCloseBounds;
    closeArea.Cursor = TCursor::HandPoint;
    closeArea.Events.Click = [this] { imgCloseClick(); };
    imgClose = FWindow->AddPicture(closeArea);
    embdwbComment = Ports().Browsers->NewBrowser(*FWindow, embdwbCommentBounds, BrowserSettings::Announcement);
    embdwbComment->Events().NavigateComplete2 = [this](const std::wstring&) { embdwbCommentNavigateComplete2(); };
    embdwbComment->Events().NavigateError = [this](const std::wstring&, int) { embdwbCommentNavigateError(); };
    RunHandler([this] { FormCreate(); });
}

TFormWebPopup::~TFormWebPopup()
{
    // Stopping the timer first means no automatic-close tick arrives while the browser is being
    // released.
    SetAutoClose(false);
    embdwbComment.reset();
}

void TFormWebPopup::FormCreate()
{
    // Resets the automatic close to off with the default interval of 120000 ms; the window keeps
    // its position but is forced to 258 by 160.
    SetAutoClose(false);
    FAutoCloseInterval = DefaultAutoCloseMs;
    const TRect bounds = FWindow->Bounds();
    FWindow->SetBounds(TRect::FromSize(bounds.Left, bounds.Top, FormWidth, FormHeight));
    FIsShowedWindow = false;
    FIniFileName = GetSettingsFilePath(Ports());
    TWindowTraits traits = FWindow->Traits();
    traits.ToolWindow = true;
    FWindow->SetTraits(traits);
}

void TFormWebPopup::InitPopupParam(const std::wstring& APopupUrl, std::int32_t APopupId, std::int32_t ADelay,
                                   std::int32_t AWidth, std::int32_t AHeight)
{
    (void)AWidth; // the window keeps its own size
    (void)AHeight;
    // Turning the timer off first kills any one left by an earlier call before the interval
    // changes. With ADelay 5000 the timer runs at 5000 ms; with 0 no timer is armed; with a
    // negative value the timer is armed with the interval already held (120000 unless an earlier
    // call changed it).
    SetAutoClose(false);
    if (ADelay > 0)
        FAutoCloseInterval = static_cast<unsigned>(ADelay);
    if (ADelay != 0)
        SetAutoClose(true);
    FPopupId = APopupId;
    embdwbComment->Navigate(APopupUrl);
    // Loads while parked; the window comes into view only in embdwbCommentNavigateComplete2.
    SetPopupPosition(true);
}

bool TFormWebPopup::SetPopupPosition(bool AParked)
{
    // Any exception from the screen or window calls turns into false. Example: a work area ending
    // at 1920,1040 and a 258 by 160 window put the unparked top-left corner at 1662,880.
    try {
        const TRect workArea = Ports().Screen->WorkArea();
        const TRect bounds = FWindow->Bounds();
        if (AParked)
            FWindow->PlaceTopmost({workArea.Right, workArea.Bottom}, {.Show = true});
        else
            FWindow->PlaceTopmost({workArea.Right - bounds.Width(), workArea.Bottom - bounds.Height()},
                                  {.AboveOthers = true});
        if (!FWindow->Visible())
            FWindow->Show();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TFormWebPopup::embdwbCommentNavigateComplete2()
{
    // Only the first completed navigation records the announcement and moves the window; later
    // ones change nothing.
    if (FIsShowedWindow)
        return;
    FIsShowedWindow = true;
    AddPopupToHistory(*Ports().Profile, FIniFileName, FPopupId);
    SetPopupPosition(false);
}

void TFormWebPopup::embdwbCommentNavigateError()
{
    HideForm();
}

void TFormWebPopup::imgCloseClick()
{
    HideForm();
}

void TFormWebPopup::tmrAutoCloseTimer()
{
    HideForm();
}

bool TFormWebPopup::WMShowWindow(bool show) const
{
    // A hide request is dropped only while the window is visible; show requests and hides of a
    // hidden window pass.
    return !show && FWindow->Visible();
}

void TFormWebPopup::OnTimer(std::uintptr_t id)
{
    // Ticks of other ids, or one arriving after the automatic close was turned off, are ignored.
    if (id == tmrAutoClose && FAutoCloseEnabled)
        tmrAutoCloseTimer();
}

void TFormWebPopup::OnSysCommand(TSysCommand command)
{
    // Closing this form hides it; the worker owns and destroys it.
    if (command == TSysCommand::Close) {
        HideForm();
        return;
    }
    TForm::OnSysCommand(command);
}

void TFormWebPopup::SetAutoClose(bool enabled)
{
    // The timer is killed only when armed, and enabling restarts the countdown from the current
    // FAutoCloseInterval.
    if (FAutoCloseEnabled)
        FWindow->KillTimer(tmrAutoClose);
    FAutoCloseEnabled = enabled;
    if (enabled)
        FWindow->SetTimer(tmrAutoClose, FAutoCloseInterval);
}

void TFormWebPopup::HideForm()
{
    // The form is only hidden, never destroyed here, so it can be shown again.
    FWindow->Hide();
}
