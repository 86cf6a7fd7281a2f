/*
 * Fakes the window backend: each window keeps its state in plain fields, logs every call through
 * the factory's log prefixed with its class name, and raises the IWindowEvents callbacks the
 * window logic depends on. The factory hands out windows with increasing handles and tracks the
 * live ones, which remove themselves when freed. Posted requests go through the factory's
 * dispatcher and are dropped when the window is closed or gone by then. Tests drive windows with
 * the Fire methods and look them up by class name.
 */
#include "fakes/FakeWindow.h"

#include <algorithm>
#include <stdexcept>

#include "common/TextUtf8.h"
#include "fakes/WindowWordNames.h"

namespace {

// Gives "?" only for a value outside the listed enumerators.
const char* StateName(TWindowState state)
{
    switch (state) {
    case TWindowState::Normal:
        return "Normal";
    case TWindowState::Minimized:
        return "Minimized";
    case TWindowState::Maximized:
        return "Maximized";
    }
    return "?";
}

const char* RawShowName(TRawShow command)
{
    switch (command) {
    case TRawShow::Hide:
        return "Hide";
    case TRawShow::ShowNormal:
        return "ShowNormal";
    case TRawShow::ShowNoActivate:
        return "ShowNoActivate";
    }
    return "?";
}

} // namespace

TFakeWindow::TFakeWindow(TFakeWindowFactory& factory, const TWindowParams& params, IWindowEvents& events,
                         TNativeHandle handle)
    : Params(params), Events(&events), HandleValue(handle), BoundsValue(params.Bounds), NormalBounds(params.Bounds),
      CaptionValue(params.Caption), TraitsValue(params.Traits), FFactory(factory)
{}

// Taking the pointer out of Live keeps Find, Get and LiveCount from reaching a freed window;
// Created keeps its parameters.
TFakeWindow::~TFakeWindow()
{
    auto& live = FFactory.Live;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void TFakeWindow::Log(const std::string& what) const
{
    // A window of class "Popup" asked to Show logs "Popup.Show".
    FFactory.Log.Add(ToUtf8(Params.ClassName) + "." + what);
}

// NormalBounds follows only while the state is Normal, so a restore returns to the last normal
// placement. A destroyed window still takes the bounds but raises no event. Example: (0,0,100,50)
// to (10,0,100,50) raises OnMove only; to (0,0,120,50) OnResize only.
void TFakeWindow::SetBounds(const TRect& bounds)
{
    const TRect old = BoundsValue;
    BoundsValue = bounds;
    if (StateValue == TWindowState::Normal)
        NormalBounds = bounds;
    if (Destroyed)
        return;
    if (old.TopLeft() != bounds.TopLeft())
        Events->OnMove();
    if (old.Width() != bounds.Width() || old.Height() != bounds.Height())
        Events->OnResize();
}

// The size is kept; only the top-left changes.
void TFakeWindow::MoveTo(TPoint topLeft)
{
    Log("MoveTo(" + std::to_string(topLeft.X) + "," + std::to_string(topLeft.Y) + ")");
    SetBounds(TRect::FromSize(topLeft.X, topLeft.Y, BoundsValue.Width(), BoundsValue.Height()));
}

// Only the native flag is set: VisibleFlag stays as it was and OnShow does not run.
void TFakeWindow::PlaceTopmost(TPoint topLeft, TTopmostPlacement placement)
{
    Log("PlaceTopmost");
    SetBounds(TRect::FromSize(topLeft.X, topLeft.Y, BoundsValue.Width(), BoundsValue.Height()));
    if (placement.Show)
        NativeVisibleFlag = true;
}

// OnShow runs only on a false-to-true change of VisibleFlag. The second Destroyed check is needed
// because an OnShow handler may close the window, which must then stay natively hidden.
void TFakeWindow::Show()
{
    Log("Show");
    if (Destroyed)
        return;
    if (!VisibleFlag) {
        VisibleFlag = true;
        Events->OnShow();
    }
    if (!Destroyed)
        NativeVisibleFlag = true;
}

// Both flags clear with no event, even on a destroyed window.
void TFakeWindow::Hide()
{
    Log("Hide");
    VisibleFlag = false;
    NativeVisibleFlag = false;
}

// Raw commands touch only the native flag, never VisibleFlag or OnShow; ShowNormal also restores a
// minimised or maximised window through SetState, which can raise OnMove and OnResize.
void TFakeWindow::RawShow(TRawShow command)
{
    Log(std::string("RawShow(") + RawShowName(command) + ")");
    if (Destroyed)
        return;
    switch (command) {
    case TRawShow::Hide:
        NativeVisibleFlag = false;
        break;
    case TRawShow::ShowNormal:
        NativeVisibleFlag = true;
        if (StateValue != TWindowState::Normal)
            SetState(TWindowState::Normal);
        break;
    case TRawShow::ShowNoActivate:
        NativeVisibleFlag = true;
        break;
    }
}

// Maximising starts from the screen size at (0,0), lets OnGetMinMaxInfo change it, then writes the
// bounds directly, not through SetBounds, so NormalBounds keeps the pre-maximise placement.
// Example: normal (100,100,400,300) on a 1920x1080 screen becomes (0,0,1920,1080) with OnMove and
// OnResize; restoring brings back (100,100,400,300) with both events again. Minimising changes
// only the state.
void TFakeWindow::SetState(TWindowState state)
{
    Log(std::string("SetState(") + StateName(state) + ")");
    if (state == StateValue)
        return;
    StateValue = state;
    if (state == TWindowState::Maximized) {
        TMinMaxInfo info;
        info.MaxSize = FFactory.Screen.ScreenSize();
        info.MaxPosition = {0, 0};
        Events->OnGetMinMaxInfo(info);
        const TRect old = BoundsValue;
        BoundsValue = TRect::FromSize(info.MaxPosition.X, info.MaxPosition.Y, info.MaxSize.Width, info.MaxSize.Height);
        if (old.TopLeft() != BoundsValue.TopLeft())
            Events->OnMove();
        if (old.Width() != BoundsValue.Width() || old.Height() != BoundsValue.Height())
            Events->OnResize();
    } else if (state == TWindowState::Normal) {
        SetBounds(NormalBounds);
    }
}

void TFakeWindow::SetTraits(const TWindowTraits& traits)
{
    Log("SetTraits");
    TraitsValue = traits;
}

// The bytes are copied and the call always reports success.
bool TFakeWindow::SetLayeredPicture(std::span<const std::uint8_t> png, int constantAlpha)
{
    Log("SetLayeredPicture");
    LayeredPng.assign(png.begin(), png.end());
    LayeredAlpha = constantAlpha;
    return true;
}

// The name is kept before the bytes found for it are handed to SetLayeredPicture.
bool TFakeWindow::SetLayeredPictureResource(const IResources& resources, const std::string& name, int constantAlpha)
{
    LayeredResource = name;
    return SetLayeredPicture(resources.Find(name), constantAlpha);
}

// Move, MoveByMouse, ToTray and Other are only logged.
void TFakeWindow::DefaultSysCommand(TSysCommand command)
{
    Log("DefaultSysCommand(" + SysCommandName(command) + ")");
    switch (command) {
    case TSysCommand::Minimize:
        SetState(TWindowState::Minimized);
        break;
    case TSysCommand::Maximize:
        SetState(TWindowState::Maximized);
        break;
    case TSysCommand::Restore:
        SetState(TWindowState::Normal);
        break;
    case TSysCommand::Close:
        Close();
        break;
    default:
        break;
    }
}

// Nothing changes here; only the OnSysCommand handler runs.
void TFakeWindow::SendSysCommand(TSysCommand command)
{
    Log("SendSysCommand(" + SysCommandName(command) + ")");
    Events->OnSysCommand(command);
}

void TFakeWindow::SetForeground()
{
    Log("SetForeground");
    Foreground = true;
}

// Only logged; Foreground is left as it was.
void TFakeWindow::Activate()
{
    Log("Activate");
}

// After Close the call is logged but no timer is kept; the same id again replaces the interval.
// Intervals never fire by themselves: tests use FireTimer.
void TFakeWindow::SetTimer(std::uintptr_t id, unsigned milliseconds)
{
    Log("SetTimer(" + std::to_string(milliseconds) + ")");
    if (!Destroyed)
        Timers[id] = milliseconds;
}

void TFakeWindow::KillTimer(std::uintptr_t id)
{
    Log("KillTimer");
    Timers.erase(id);
}

// The weak pointer expires when the window is freed, and the || test reads Destroyed only while it
// is alive, so the step never touches a freed window.
void TFakeWindow::PostRequest(TWindowRequest request)
{
    Log("PostRequest(" + RequestName(request) + ")");
    std::weak_ptr<int> alive = FAlive;
    IWindowEvents* events = Events;
    FFactory.Dispatcher.Post([alive, events, request, this] {
        if (alive.expired() || Destroyed)
            return;
        events->OnPostedRequest(request);
    });
}

// A second Close neither logs nor raises OnClose. OnClose runs before Destroyed is set, so the
// handler still sees a live window. The window stays in Live until the object is freed.
void TFakeWindow::Close()
{
    if (Destroyed)
        return;
    Log("Close");
    Events->OnClose();
    Destroyed = true;
    VisibleFlag = false;
    NativeVisibleFlag = false;
    Timers.clear();
}

// The picture looks up auto-size sizes in the factory's table; the window owns it, so the returned
// pointer lasts as long as the window.
IPicture* TFakeWindow::AddPicture(const TPictureParams& params)
{
    Pictures.push_back(std::make_unique<TFakePicture>(params));
    Pictures.back()->PictureSizes = &FFactory.PictureSizes;
    return Pictures.back().get();
}

ILabel* TFakeWindow::AddLabel(const TLabelParams& params)
{
    Labels.push_back(std::make_unique<TFakeLabel>(params));
    return Labels.back().get();
}

// A timer never set, killed, or cleared by Close does not fire.
void TFakeWindow::FireTimer(std::uintptr_t id)
{
    if (Timers.count(id) > 0)
        Events->OnTimer(id);
}

// Matches the resource a picture was made with, not one given later through SetPicture.
TFakePicture& TFakeWindow::Picture(const std::string& initialResource) const
{
    for (const auto& picture : Pictures)
        if (picture->Params.Resource == initialResource)
            return *picture;
    throw std::logic_error("no picture " + initialResource);
}

// A visible window with neither trait and no owner gets a button; an owned one or a tool window
// gets one only with the TaskbarButton trait.
bool TFakeWindow::HasTaskbarButton() const
{
    if (!NativeVisibleFlag || Destroyed)
        return false;
    if (TraitsValue.TaskbarButton)
        return true;
    return !TraitsValue.ToolWindow && Params.Owner == nullptr;
}

// Handles go up by 0x10 per window: the first gets FNextHandle, the next 0x10 more. Created keeps
// every parameter set, even of windows already freed.
std::unique_ptr<IWindow> TFakeWindowFactory::NewWindow(const TWindowParams& params, IWindowEvents& events)
{
    Created.push_back(params);
    auto window = std::make_unique<TFakeWindow>(*this, params, events, FNextHandle);
    FNextHandle += 0x10;
    Live.push_back(window.get());
    return window;
}

// Searching from the back finds the newest live window; a closed but not yet freed window still
// counts.
TFakeWindow* TFakeWindowFactory::Find(const std::wstring& className) const
{
    for (auto it = Live.rbegin(); it != Live.rend(); ++it)
        if ((*it)->Params.ClassName == className)
            return *it;
    return nullptr;
}

// Throws std::logic_error instead of returning nullptr.
TFakeWindow& TFakeWindowFactory::Get(const std::wstring& className) const
{
    TFakeWindow* window = Find(className);
    if (window == nullptr)
        throw std::logic_error("no live window of class " + ToUtf8(className));
    return *window;
}

// Counts window objects not yet freed, closed ones included.
int TFakeWindowFactory::LiveCount(const std::wstring& className) const
{
    return static_cast<int>(std::count_if(Live.begin(), Live.end(),
                                          [&](const TFakeWindow* w) { return w->Params.ClassName == className; }));
}
