// The window contract kept by the Win32 window under Wine.
#include <gtest/gtest.h>

#include <windows.h>

#include "WindowTestSupport.h"
#include "contract/WindowContract.h"
#include "platform/win32/GdiPlusImage.h"
#include "platform/win32/Win32Window.h"

// Drives the typed WindowContract suite with real Win32 windows. It holds a GDI+ session, test
// pictures and fake error boxes for as long as the driver lives. Each window comes from a factory
// built last, after the members it is handed.
class TWin32WindowDriver {
public:
    bool Available() const { return true; }
    std::unique_ptr<IWindow> NewWindow(const TWindowParams& params, IWindowEvents& events)
    {
        return FFactory.NewWindow(params, events);
    }
    void PumpFor(std::chrono::milliseconds time) { ::PumpFor(time); }

private:
    TGdiPlusSession FGdiPlus;
    TTestPictures FPictures;
    TFakeDialogs FErrorBoxes;
    TWin32WindowFactory FFactory{FPictures, TEventNet(FErrorBoxes)};
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, WindowContract, TWin32WindowDriver);
