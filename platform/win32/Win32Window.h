// IWindow over a borderless Win32 popup window of the form's own class.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/EventNet.h"
#include "platform/IResources.h"
#include "platform/IWindow.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32Controls.h"

class TWin32Window final : public IWindow {
public:
    TWin32Window(const TWindowParams& params, IWindowEvents& events, IResources& resources, TEventNet net);
    ~TWin32Window() override;
    TWin32Window(const TWin32Window&) = delete;
    TWin32Window& operator=(const TWin32Window&) = delete;

    bool Created() const { return static_cast<bool>(FHandle); }

    TNativeHandle Handle() const override;
    TRect Bounds() const override;
    void SetBounds(const TRect& bounds) override;
    TSize ClientSize() const override;
    void MoveTo(TPoint topLeft) override;
    void PlaceTopmost(TPoint topLeft, TTopmostPlacement placement) override;
    void Show() override;
    void Hide() override;
    bool Visible() const override { return FVisible; }
    void RawShow(TRawShow command) override;
    bool NativeVisible() const override;
    TWindowState State() const override;
    void SetState(TWindowState state) override;
    void SetCaption(const std::wstring& caption) override;
    std::wstring Caption() const override;
    void SetIconFromApplication() override;
    TWindowTraits Traits() const override;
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
    TPoint ClientToScreen(TPoint client) const override;
    IPicture* AddPicture(const TPictureParams& params) override;
    ILabel* AddLabel(const TLabelParams& params) override;

private:
    // Every message of the window enters the logic here, through the net.
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void HandleSysCommand(WPARAM wParam, LPARAM lParam);
    bool HandleMouse(UINT message, LPARAM lParam);
    void Paint();
    void DpiChanged(int dpi, const RECT& suggested);
    void SetApplicationIcons(int dpi);
    bool ApplyLayered(int dpi);
    int Dpi() const;
    TPoint ClientPoint(LPARAM lParam) const;
    TPoint ScreenPoint(LPARAM lParam) const;
    TPoint FromWindowOffset(POINT device) const;
    void PlaceOnDesk(const TRect& device, int dpi, HWND after, UINT flags);

    IWindowEvents& FEvents;
    TEventNet FNet;
    TIconHandle FIconLarge; // the window's own icons, destroyed after the window
    TIconHandle FIconSmall;
    // The native window, from WM_NCCREATE on. The window system destroys it
    // on a close; WM_NCDESTROY then lets go of it without destroying it again.
    TWindowHandle FHandle;
    // The system command the window is handling now, as the system sent it:
    // its default handling gets exactly these words.
    struct TSysCommandInFlight {
        TSysCommand Command;
        WPARAM Word;
        LPARAM Point;
    };
    std::optional<TSysCommandInFlight> FSysCommand;
    bool FReady = false;   // events flow once the constructor is done
    bool FVisible = false; // the framework's visible flag
    TWindowState FState = TWindowState::Normal;
    std::uint32_t FColor;
    bool FColorKey;
    int FDpi = ZvInitialDpi;
    std::optional<RECT> FPlacing; // the place of a move of ours, while it runs
    // The layered picture, kept to redraw at another DPI: a built-in one by
    // name (its drawing chosen per DPI), or else the bytes given.
    const IResources* FLayeredResources = nullptr;
    std::string FLayeredName;
    std::vector<std::uint8_t> FLayeredPng;
    int FLayeredAlpha = 255;
    std::unique_ptr<TControlSurface> FSurface;
    static constexpr int ZvInitialDpi = 96;
};

class TWin32WindowFactory final : public IWindowFactory {
public:
    TWin32WindowFactory(IResources& resources, TEventNet net) : FResources(resources), FNet(net) {}
    std::unique_ptr<IWindow> NewWindow(const TWindowParams& params, IWindowEvents& events) override;

private:
    IResources& FResources;
    TEventNet FNet;
};
