// Windows, pictures and labels that keep their state in plain fields and log
// what they were asked to do. They behave like the framework where the window
// logic depends on it: Show runs OnShow only when the visible flag was false and
// then makes the window visible in its current state; raw shows run no event;
// a move runs OnMove, a size change OnResize; maximising asks OnGetMinMaxInfo;
// Close runs OnClose and destroys the window; posted requests wait in the
// dispatcher's queue.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fakes/FakeLog.h"
#include "fakes/FakeScreen.h"
#include "fakes/FakeServices.h"
#include "platform/IWindow.h"

class TFakeWindowFactory;

class TFakePicture final : public IPicture {
public:
    explicit TFakePicture(const TPictureParams& params)
        : Params(params), BoundsValue(params.Bounds), Resource(params.Resource)
    {}
    TPictureParams Params;
    TRect BoundsValue;
    std::string Resource;
    bool VisibleValue = true;
    // Sizes of pictures that auto-sizing controls take (others keep their size).
    std::map<std::string, TSize>* PictureSizes = nullptr;

    TRect Bounds() const override { return BoundsValue; }
    void SetBounds(const TRect& bounds) override { BoundsValue = bounds; }
    void SetVisible(bool visible) override { VisibleValue = visible; }
    bool Visible() const override { return VisibleValue; }
    void SetPicture(const std::string& resourceName) override
    {
        Resource = resourceName;
        if (Params.AutoSize && PictureSizes != nullptr) {
            const auto it = PictureSizes->find(resourceName);
            if (it != PictureSizes->end())
                BoundsValue = TRect::FromSize(BoundsValue.Left, BoundsValue.Top, it->second.Width, it->second.Height);
        }
    }

    void Click() const
    {
        if (Params.Events.Click)
            Params.Events.Click();
    }
    void DblClick() const
    {
        if (Params.Events.DblClick)
            Params.Events.DblClick();
    }
    void MouseDown(TMouseButton b) const
    {
        if (Params.Events.MouseDown)
            Params.Events.MouseDown(b);
    }
    void MouseUp(TMouseButton b) const
    {
        if (Params.Events.MouseUp)
            Params.Events.MouseUp(b);
    }
};

class TFakeLabel final : public ILabel {
public:
    // Text is measured as CharWidth pixels per character, cut at MaxWidth.
    static constexpr int CharWidth = 13;
    static constexpr int LineHeight = 17;

    explicit TFakeLabel(const TLabelParams& params) : Params(params), CaptionValue(params.Caption)
    {
        BoundsValue = TRect::FromSize(params.Position.X, params.Position.Y, 0, LineHeight);
        Measure();
    }
    TLabelParams Params;
    TRect BoundsValue;
    std::wstring CaptionValue;
    bool UnderlineValue = false;
    bool VisibleValue = true;

    TRect Bounds() const override { return BoundsValue; }
    void SetBounds(const TRect& bounds) override { BoundsValue = bounds; }
    void SetVisible(bool visible) override { VisibleValue = visible; }
    bool Visible() const override { return VisibleValue; }
    void SetCaption(const std::wstring& caption) override
    {
        CaptionValue = caption;
        Measure();
    }
    std::wstring Caption() const override { return CaptionValue; }
    void SetUnderline(bool underline) override { UnderlineValue = underline; }
    bool Underline() const override { return UnderlineValue; }
    void SetLeft(int left) override
    {
        BoundsValue = TRect::FromSize(left, BoundsValue.Top, BoundsValue.Width(), BoundsValue.Height());
    }

    void Click() const
    {
        if (Params.Events.Click)
            Params.Events.Click();
    }
    void DblClick() const
    {
        if (Params.Events.DblClick)
            Params.Events.DblClick();
    }
    void MouseEnter() const
    {
        if (Params.Events.MouseEnter)
            Params.Events.MouseEnter();
    }
    void MouseLeave() const
    {
        if (Params.Events.MouseLeave)
            Params.Events.MouseLeave();
    }

private:
    void Measure()
    {
        int width = static_cast<int>(CaptionValue.size()) * CharWidth;
        if (Params.MaxWidth > 0 && width > Params.MaxWidth)
            width = Params.MaxWidth;
        BoundsValue = TRect::FromSize(BoundsValue.Left, BoundsValue.Top, width, LineHeight);
    }
};

class TFakeWindow final : public IWindow {
public:
    TFakeWindow(TFakeWindowFactory& factory, const TWindowParams& params, IWindowEvents& events, TNativeHandle handle);
    ~TFakeWindow() override;

    TWindowParams Params;
    IWindowEvents* Events;
    TNativeHandle HandleValue;
    TRect BoundsValue;
    TRect NormalBounds;
    bool VisibleFlag = false;
    bool NativeVisibleFlag = false;
    TWindowState StateValue = TWindowState::Normal;
    std::wstring CaptionValue;
    bool HasApplicationIcon = false;
    TWindowTraits TraitsValue;
    int LayeredAlpha = -1; // -1: no layered picture
    std::vector<std::uint8_t> LayeredPng;
    std::string LayeredResource;               // a built-in picture's name, when given by name
    std::map<std::uintptr_t, unsigned> Timers; // id -> interval
    bool Destroyed = false;
    bool Foreground = false;
    std::vector<std::unique_ptr<TFakePicture>> Pictures;
    std::vector<std::unique_ptr<TFakeLabel>> Labels;

    TNativeHandle Handle() const override { return HandleValue; }
    TRect Bounds() const override { return BoundsValue; }
    void SetBounds(const TRect& bounds) override;
    TSize ClientSize() const override { return {BoundsValue.Width(), BoundsValue.Height()}; }
    void MoveTo(TPoint topLeft) override;
    void PlaceTopmost(TPoint topLeft, TTopmostPlacement placement) override;
    void Show() override;
    void Hide() override;
    bool Visible() const override { return VisibleFlag; }
    void RawShow(TRawShow command) override;
    bool NativeVisible() const override { return NativeVisibleFlag; }
    TWindowState State() const override { return StateValue; }
    void SetState(TWindowState state) override;
    void SetCaption(const std::wstring& caption) override { CaptionValue = caption; }
    std::wstring Caption() const override { return CaptionValue; }
    void SetIconFromApplication() override { HasApplicationIcon = true; }
    TWindowTraits Traits() const override { return TraitsValue; }
    void SetTraits(const TWindowTraits& traits) override;
    bool SetLayeredPicture(std::span<const std::uint8_t> png, int constantAlpha) override;
    bool SetLayeredPictureResource(const IResources& resources, const std::string& name, int constantAlpha) override;
    void DefaultSysCommand(TSysCommand command) override;
    void SendSysCommand(TSysCommand command) override;
    void SetForeground() override;
    void Activate() override;
    void SetTimer(std::uintptr_t id, unsigned milliseconds) override;
    void KillTimer(std::uintptr_t id) override;
    void PostRequest(TWindowRequest request) override;
    void Close() override;
    TPoint ClientToScreen(TPoint client) const override
    {
        return {BoundsValue.Left + client.X, BoundsValue.Top + client.Y};
    }
    IPicture* AddPicture(const TPictureParams& params) override;
    ILabel* AddLabel(const TLabelParams& params) override;

    // Test side: what the window system or the user would do.
    void FireTimer(std::uintptr_t id); // only when that timer runs
    void FireTrayIcon(TMouseButton button) { Events->OnTrayIcon(button); }
    void FireMouseDown(TMouseButton button, TPoint client) { Events->OnMouseDown(button, client); }
    TResizeEdge FireHitTest(TPoint screen) { return Events->OnHitTest(screen); }
    // The picture first shown with this resource name (throws when none).
    TFakePicture& Picture(const std::string& initialResource) const;
    TFakeLabel& Label(std::size_t index) const { return *Labels.at(index); }
    // Neither hidden nor minimised: the user sees it.
    bool OnScreen() const { return NativeVisibleFlag && StateValue != TWindowState::Minimized && !Destroyed; }
    // Whether a taskbar button would show (visible, application window or not a tool window).
    bool HasTaskbarButton() const;

private:
    void Log(const std::string& what) const;
    TFakeWindowFactory& FFactory;
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};

class TFakeWindowFactory final : public IWindowFactory {
public:
    TFakeWindowFactory(TFakeLog& log, TFakeUiDispatcher& dispatcher, TFakeScreen& screen)
        : Log(log), Dispatcher(dispatcher), Screen(screen)
    {}
    TFakeLog& Log;
    TFakeUiDispatcher& Dispatcher;
    TFakeScreen& Screen;
    std::vector<TFakeWindow*> Live;     // in creation order
    std::vector<TWindowParams> Created; // every window ever made
    std::map<std::string, TSize> PictureSizes = {{"MinUpImage", {27, 24}},   {"MinDownImage", {28, 24}},
                                                 {"MaxUpImage", {28, 24}},   {"MaxDownImage", {29, 24}},
                                                 {"CloseUpImage", {29, 24}}, {"CloseDownImage", {28, 24}}};

    std::unique_ptr<IWindow> NewWindow(const TWindowParams& params, IWindowEvents& events) override;

    // The newest live window of a class, or nullptr.
    TFakeWindow* Find(const std::wstring& className) const;
    TFakeWindow& Get(const std::wstring& className) const;
    int LiveCount(const std::wstring& className) const;

private:
    TNativeHandle FNextHandle = 0x1000;
};

inline TFakeWindow& AsFake(IWindow& window)
{
    return dynamic_cast<TFakeWindow&>(window);
}
