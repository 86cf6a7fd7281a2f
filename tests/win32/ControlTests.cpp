// Pictures and labels drawn by their window: what a press, release, double
// click and pointer movement over them raise, what is painted where, and how
// labels size themselves.
#include <gtest/gtest.h>

#include <windows.h>

#include "WindowTestSupport.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/GdiPlusImage.h"
#include "platform/win32/Win32Window.h"

namespace {

class Controls : public ::testing::Test {
protected:
    Controls()
    {
        Pictures.Pictures["Red"] = MakePng(20, 10, [](int, int) { return 0xFFFF0000u; });
        Pictures.Pictures["GreenHalf"] = MakePng(8, 6, [](int x, int) { return x < 4 ? 0xFF00FF00u : 0x00000000u; });
        TWindowParams params;
        params.ClassName = L"TZvControlTestForm";
        params.Bounds = TRect::FromSize(60, 50, 300, 120);
        params.Color = 0x0000FF;
        Window = Factory.NewWindow(params, Events);
    }

    // One line per control event, named by the control.
    TControlEvents Recording(const std::string& name)
    {
        TControlEvents events;
        events.Click = [this, name] { Log.push_back(name + " click"); };
        events.DblClick = [this, name] { Log.push_back(name + " dblclick"); };
        events.MouseDown = [this, name](TMouseButton b) { Log.push_back(name + " down " + ButtonName(b)); };
        events.MouseUp = [this, name](TMouseButton b) { Log.push_back(name + " up " + ButtonName(b)); };
        events.MouseEnter = [this, name] { Log.push_back(name + " enter"); };
        events.MouseLeave = [this, name] { Log.push_back(name + " leave"); };
        return events;
    }
    void Send(UINT message, TPoint client)
    {
        const POINT p = ZvScalePoint(client, ExpectedDpi());
        SendMessageW(Hwnd(), message, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    }
    HWND Hwnd() const { return reinterpret_cast<HWND>(Window->Handle()); }
    // The colour the window shows at a client point (logical), 0xRRGGBB.
    std::uint32_t ColourAt(TPoint client)
    {
        RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        PumpFor(std::chrono::milliseconds(50));
        HDC dc = GetDC(Hwnd());
        const POINT p = ZvScalePoint(client, ExpectedDpi());
        const COLORREF c = GetPixel(dc, p.x, p.y);
        ReleaseDC(Hwnd(), dc);
        return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }

    TGdiPlusSession GdiPlus;
    TTestPictures Pictures;
    TFakeDialogs ErrorBoxes;
    TWin32WindowFactory Factory{Pictures, TEventNet(ErrorBoxes)};
    TRecordingEvents Events;
    std::unique_ptr<IWindow> Window;
    std::vector<std::string> Log;
};

TEST_F(Controls, MouseInputGoesToTheTopmostControlUnderThePointer)
{
    TPictureParams back;
    back.Bounds = TRect::FromSize(0, 0, 300, 40);
    back.Resource = "Red";
    back.Stretch = true;
    back.Events = Recording("back");
    Window->AddPicture(back);
    TPictureParams button;
    button.Bounds = TRect::FromSize(100, 5, 30, 30);
    button.Events = Recording("button"); // no picture: an invisible click area
    IPicture* buttonControl = Window->AddPicture(button);
    TPictureParams disabled;
    disabled.Bounds = TRect::FromSize(200, 5, 30, 30);
    disabled.Enabled = false;
    disabled.Events = Recording("disabled");
    Window->AddPicture(disabled);

    struct TStep {
        UINT Message;
        TPoint At;
        std::vector<std::string> Expected; // control events
        std::string WindowEvent;           // window event, empty: none
    } steps[] = {
        // press and release on the button: down, click, up
        {WM_LBUTTONDOWN, {110, 10}, {"button down L"}, ""},
        {WM_LBUTTONUP, {112, 12}, {"button click", "button up L"}, ""},
        // the release outside the pressed control: no click, the up still goes to it
        {WM_LBUTTONDOWN, {110, 10}, {"button down L"}, ""},
        {WM_LBUTTONUP, {250, 100}, {"button up L"}, ""},
        // right button: no click
        {WM_RBUTTONDOWN, {110, 10}, {"button down R"}, ""},
        {WM_RBUTTONUP, {110, 10}, {"button up R"}, ""},
        // double click: double-click event and a press; the release clicks nothing
        {WM_LBUTTONDBLCLK, {110, 10}, {"button dblclick", "button down L"}, ""},
        {WM_LBUTTONUP, {110, 10}, {"button up L"}, ""},
        // the picture below takes what misses the button
        {WM_MBUTTONDOWN, {10, 10}, {"back down M"}, ""},
        {WM_MBUTTONUP, {10, 10}, {"back up M"}, ""},
        // a disabled control lets input through to what lies below
        {WM_LBUTTONDOWN, {210, 10}, {"back down L"}, ""},
        {WM_LBUTTONUP, {210, 10}, {"back click", "back up L"}, ""},
        // outside every control: the window's own press
        {WM_RBUTTONDOWN, {150, 80}, {}, "mousedown R 150,80"},
        {WM_RBUTTONUP, {150, 80}, {}, ""},
    };
    for (const TStep& step : steps) {
        Log.clear();
        Events.Log.clear();
        Send(step.Message, step.At);
        EXPECT_EQ(Log, step.Expected) << "message " << step.Message << " at " << step.At.X << "," << step.At.Y;
        if (step.WindowEvent.empty())
            EXPECT_TRUE(Events.Log.empty()) << Events.Log.front();
        else
            EXPECT_TRUE(Events.Saw(step.WindowEvent)) << step.WindowEvent;
    }

    // Hidden controls take nothing.
    buttonControl->SetVisible(false);
    Log.clear();
    Send(WM_LBUTTONDOWN, {110, 10});
    Send(WM_LBUTTONUP, {110, 10});
    EXPECT_EQ(Log, (std::vector<std::string>{"back down L", "back click", "back up L"}));
}

TEST_F(Controls, PointerMovesRaiseEnterAndLeave)
{
    TLabelParams label;
    label.Position = {10, 10};
    label.Caption = L"Back to the list";
    label.Events = Recording("label");
    ILabel* control = Window->AddLabel(label);
    const TRect bounds = control->Bounds();
    const TPoint inside{bounds.Left + 2, bounds.Top + 2};

    Send(WM_MOUSEMOVE, {200, 100});
    EXPECT_TRUE(Log.empty());
    Send(WM_MOUSEMOVE, inside);
    Send(WM_MOUSEMOVE, {inside.X + 1, inside.Y});
    EXPECT_EQ(Log, (std::vector<std::string>{"label enter"}));
    Send(WM_MOUSEMOVE, {200, 100});
    EXPECT_EQ(Log, (std::vector<std::string>{"label enter", "label leave"}));
    Send(WM_MOUSEMOVE, inside);
    SendMessageW(Hwnd(), WM_MOUSELEAVE, 0, 0); // the pointer left the window
    EXPECT_EQ(Log, (std::vector<std::string>{"label enter", "label leave", "label enter", "label leave"}));
}

TEST_F(Controls, PicturesArePaintedWithTheirAlphaAtTheirPlace)
{
    TPictureParams red;
    red.Bounds = TRect::FromSize(10, 10, 0, 0);
    red.Resource = "Red";
    red.AutoSize = true;
    IPicture* redControl = Window->AddPicture(red);
    EXPECT_EQ(redControl->Bounds(), TRect::FromSize(10, 10, 20, 10)) << "auto-size takes the picture's size";

    TPictureParams half;
    half.Bounds = TRect::FromSize(50, 10, 16, 12);
    half.Resource = "GreenHalf";
    half.Stretch = true; // 8 x 6 stretched to 16 x 12: green left half, clear right half
    Window->AddPicture(half);
    Window->RawShow(TRawShow::ShowNoActivate);

    struct TCase {
        TPoint At;
        std::uint32_t Colour;
    } cases[] = {
        {{5, 5}, 0x0000FF},   // window colour
        {{15, 15}, 0xFF0000}, // inside the red picture
        {{28, 18}, 0xFF0000}, // its bottom-right corner
        {{31, 15}, 0x0000FF}, // just right of it
        {{53, 15}, 0x00FF00}, // left half of the stretched picture
        {{62, 15}, 0x0000FF}, // its transparent half shows the window colour
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ColourAt(c.At), c.Colour) << c.At.X << "," << c.At.Y;

    redControl->SetVisible(false);
    EXPECT_EQ(ColourAt({15, 15}), 0x0000FFu) << "a hidden picture is not painted";
    redControl->SetVisible(true);
    redControl->SetPicture("GreenHalf");
    EXPECT_EQ(redControl->Bounds(), TRect::FromSize(10, 10, 8, 6));
    EXPECT_EQ(ColourAt({11, 11}), 0x00FF00u);
}

// A picture with a twin drawn at twice the density: solid red at 1x, a
// checkerboard of single device pixels (blue and green) at 2x, which no
// scaling of the red drawing can give.
std::uint32_t FineChecker(int x, int y)
{
    return (x + y) % 2 ? 0xFF00FF00u : 0xFF0000FFu;
}

TEST_F(Controls, PicturesAreDrawnFromTheDrawingThatSuitsTheDpi)
{
    Pictures.Pictures["Fine"] = MakePng(10, 6, [](int, int) { return 0xFFFF0000u; });
    Pictures.Pictures["Fine2x"] = MakePng(20, 12, FineChecker);
    Pictures.Asked.clear();
    TPictureParams params;
    params.Bounds = TRect::FromSize(10, 10, 0, 0);
    params.Resource = "Fine";
    params.AutoSize = true;
    IPicture* picture = Window->AddPicture(params);
    EXPECT_EQ(picture->Bounds(), TRect::FromSize(10, 10, 10, 6)) << "the same logical size at every DPI";
    Window->RawShow(TRawShow::ShowNoActivate);
    RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpFor(std::chrono::milliseconds(50));

    const int dpi = ExpectedDpi();
    const RECT box = ZvScaleRect(picture->Bounds(), dpi);
    HDC dc = GetDC(Hwnd());
    int red = 0, exact = 0, total = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            const std::uint32_t rgb = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
            ++total;
            red += GetRValue(c) > 0x80;
            exact += rgb == (FineChecker(x - box.left, y - box.top) & 0xFFFFFF);
        }
    ReleaseDC(Hwnd(), dc);
    ASSERT_GT(total, 0);

    if (dpi <= 96) {
        EXPECT_EQ(red, total) << "the 1x drawing, as it is";
        EXPECT_EQ(Pictures.Asked.count("Fine2x"), 0u) << "nothing but the 1x drawing is looked at";
    } else if (dpi == 192) {
        EXPECT_EQ(exact, total) << "the 2x drawing pixel for pixel";
    } else {
        EXPECT_EQ(red, 0) << "the 2x drawing scaled down, not the 1x one scaled up";
    }
}

TEST_F(Controls, LabelsSizeToTheirTextUpToTheMaximumWidth)
{
    TLabelParams params;
    params.Position = {43, 10};
    params.MaxWidth = 350;
    params.Caption = L"ab";
    ILabel* label = Window->AddLabel(params);
    const int shortWidth = label->Bounds().Width();
    EXPECT_GT(shortWidth, 0);
    EXPECT_GT(label->Bounds().Height(), 8);
    EXPECT_LT(label->Bounds().Height(), 30);

    label->SetCaption(L"abababab");
    EXPECT_GT(label->Bounds().Width(), 3 * shortWidth);
    EXPECT_EQ(label->Bounds().Left, 43);

    label->SetCaption(std::wstring(200, L'W'));
    EXPECT_EQ(label->Bounds().Width(), 350) << "cut at the maximum width";
    EXPECT_EQ(label->Caption(), std::wstring(200, L'W'));

    label->SetLeft(7);
    EXPECT_EQ(label->Bounds(), TRect::FromSize(7, 10, 350, label->Bounds().Height()));
    label->SetUnderline(true);
    EXPECT_TRUE(label->Underline());
    EXPECT_EQ(label->Bounds().Width(), 350);
}

TEST_F(Controls, LabelTextIsDrawnInItsColourOverThePictureBelow)
{
    TPictureParams back;
    back.Bounds = TRect::FromSize(0, 0, 300, 40);
    back.Resource = "Red";
    back.Stretch = true;
    Window->AddPicture(back);
    TLabelParams params;
    params.Position = {10, 10};
    params.Color = 0xFFFFFF;
    params.Caption = L"\x2588\x2588\x2588\x2588"; // full blocks: solid text pixels
    ILabel* label = Window->AddLabel(params);
    Window->RawShow(TRawShow::ShowNoActivate);
    const TRect b = label->Bounds();
    int white = 0, red = 0;
    for (int x = b.Left; x < b.Right; ++x) {
        const std::uint32_t c = ColourAt({x, b.Top + b.Height() / 2});
        white += c == 0xFFFFFF;
        red += c == 0xFF0000;
    }
    EXPECT_GT(white, 0) << "the text is drawn in white";
    EXPECT_EQ(ColourAt({b.Right + 5, b.Top + 2}), 0xFF0000u) << "the label has no background of its own";
}

} // namespace
