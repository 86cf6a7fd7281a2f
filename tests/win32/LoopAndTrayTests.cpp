// The GUI thread's loop: the message hook, the main window's close, steps run
// from a worker, blocking work while messages keep flowing; tray icons; popup
// menus; web addresses handed to the shell.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "WindowTestSupport.h"
#include "platform/win32/GdiPlusImage.h"
#include "platform/win32/Win32Application.h"
#include "platform/win32/Win32Menu.h"
#include "platform/win32/Win32Shell.h"
#include "platform/win32/Win32Tray.h"
#include "platform/win32/Win32UiDispatcher.h"
#include "platform/win32/Win32Window.h"

namespace {

// Tests the GUI thread's loop, the dispatcher that moves steps between threads, tray icons, popup
// menus and the web-address check against real Win32 windows. Each test builds a window through
// the fixture's factory, and Events records what that window receives, so tests check its log
// after running the loop or pumping. Steps posted to Dispatcher wait in the queue until
// Application.Run or a pump serves them. Members are initialised in declaration order, so GdiPlus
// comes up first and goes last, and Factory and Dispatcher come after the objects they are built
// from.
class Loop : public ::testing::Test {
protected:
    std::unique_ptr<IWindow> NewWindow()
    {
        TWindowParams params;
        params.ClassName = L"TZvLoopTestForm";
        params.Bounds = TRect::FromSize(20, 20, 200, 100);
        return Factory.NewWindow(params, Events);
    }

    TGdiPlusSession GdiPlus;
    TTestPictures Pictures;
    TFakeDialogs ErrorBoxes;
    TWin32WindowFactory Factory{Pictures, TEventNet(ErrorBoxes)};
    TRecordingEvents Events;
    TWin32Application Application;
    TWin32UiDispatcher Dispatcher{Application, TEventNet(ErrorBoxes)};
};

TEST_F(Loop, RunShowsTheMainWindowDeliversRequestsAndEndsWhenTheWindowCloses)
{
    auto window = NewWindow();
    // Both requests are queued before the loop starts, so the count of two shows that each is
    // delivered once and none is lost or repeated.
    window->PostRequest(TWindowRequest::ReloadGame);
    window->PostRequest(TWindowRequest::ReloadGame);
    // The close only runs once Run is pumping, and Run returns when the window closes.
    Dispatcher.Post([&] { window->Close(); });
    Application.Run(window.get());

    EXPECT_EQ(Events.Log.front(), "show") << "the loop starts by showing the main window";
    EXPECT_EQ(std::count(Events.Log.begin(), Events.Log.end(), "posted ReloadGame"), 2)
        << "each posted request is delivered once";
    EXPECT_TRUE(Events.Saw("close"));
}

TEST_F(Loop, TerminateEndsTheLoopAfterTheCurrentStep)
{
    auto window = NewWindow();
    bool after = false;
    // Terminate does not cut the current step short: `after` is still set, and the window is left
    // alive.
    Dispatcher.Post([&] {
        Application.Terminate();
        after = true;
    });
    Application.Run(window.get());
    EXPECT_TRUE(after);
    EXPECT_TRUE(Application.Terminated());
    EXPECT_TRUE(IsWindow(reinterpret_cast<HWND>(window->Handle())));
}

TEST_F(Loop, WorkersSynchronizeWithTheGuiThreadWhileItPumpsForBlockingWork)
{
    auto window = NewWindow();
    const DWORD gui = GetCurrentThreadId();
    DWORD stepThread = 0;
    // Starts true so the check only passes if the work really ran off the GUI thread and cleared
    // it.
    bool workerSawGuiThread = true;
    // Timer 5 fires every 20 ms, so within the 300 ms of work it fires many times, but only if the
    // GUI thread keeps serving messages.
    window->SetTimer(5, 20);
    // Blocking work whose helper thread hands a step to the GUI thread and
    // waits for it: only a GUI thread that keeps pumping lets it finish.
    Dispatcher.RunWhilePumping([&] {
        workerSawGuiThread = Dispatcher.IsGuiThread();
        Dispatcher.Synchronize([&] { stepThread = GetCurrentThreadId(); });
        Sleep(300);
    });
    EXPECT_EQ(stepThread, gui);
    EXPECT_FALSE(workerSawGuiThread);
    EXPECT_TRUE(Events.Saw("timer 5")) << "window messages were served during the work";

    // The exception thrown by the work reaches the caller of RunWhilePumping.
    EXPECT_THROW(Dispatcher.RunWhilePumping([] { throw std::runtime_error("network down"); }), std::runtime_error);

    // Posted steps run later, in order; on the GUI thread a synchronised step runs at once.
    std::vector<int> order;
    Dispatcher.Post([&] { order.push_back(1); });
    Dispatcher.Post([&] { order.push_back(2); });
    // Called on the GUI thread, this runs before the two queued steps, so the order is 0, 1, 2.
    Dispatcher.Synchronize([&] { order.push_back(0); });
    EXPECT_TRUE(PumpUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(Loop, AWorkerWaitingForAGoneGuiThreadIsReleased)
{
    auto dispatcher = std::make_unique<TWin32UiDispatcher>(Application, TEventNet(ErrorBoxes));
    std::atomic<bool> returned{false};
    std::atomic<bool> ran{false};
    std::thread worker([&] {
        // Blocks, because the GUI thread never pumps. Destroying the dispatcher must release it
        // without running the step, or join below never returns.
        dispatcher->Synchronize([&] { ran = true; });
        returned = true;
    });
    Sleep(100); // the step is queued, the GUI thread does not pump
    dispatcher.reset();
    worker.join();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(ran);
}

TEST_F(Loop, TrayIconsAreAddedRemovedAndAddedAgainForANewTaskbar)
{
    auto window = NewWindow();
    TWin32Tray tray;
    TTrayIconRecord record;
    record.Tip = L"单击左键或右键";
    EXPECT_TRUE(tray.HostAvailable());
    EXPECT_TRUE(tray.Add(*window, record));
    // AddAllAgain returns how many icons it put back: 0 while the shell still holds the icon.
    EXPECT_EQ(tray.AddAllAgain(), 0) << "the icon is still there: adding it again is refused";
    EXPECT_TRUE(tray.Remove(*window, 0));
    EXPECT_EQ(tray.AddAllAgain(), 0) << "a removed icon is not brought back";
    EXPECT_FALSE(tray.Remove(*window, 0));

    // The shell lost the icon (a restarted taskbar): it is added again.
    EXPECT_TRUE(tray.Add(*window, record));
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = reinterpret_cast<HWND>(window->Handle());
    // Removes the icon behind the tray's back, with uID left at 0, the id Remove is given, as a
    // restarted taskbar would lose it.
    Shell_NotifyIconW(NIM_DELETE, &data);
    EXPECT_EQ(tray.AddAllAgain(), 1);
    EXPECT_TRUE(tray.Remove(*window, 0));
}

// Chooses a menu item with the keyboard from inside the menu's own loop.
void CALLBACK ChooseSecondVisibleItem(HWND, UINT, UINT_PTR id, DWORD)
{
    // One-shot: a thread timer's id comes only through this callback.
    KillTimer(nullptr, id);
    // #32768 is the system class of popup menu windows.
    HWND menu = FindWindowW(L"#32768", nullptr);
    if (!menu)
        return;
    // Nothing is selected at first, so two Downs land on the second visible item. Items 3 and 4
    // are hidden, so that item is 2.
    PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
}

TEST_F(Loop, PopupMenusLeaveHiddenItemsOutAndRunTheChoiceFromTheQueue)
{
    auto window = NewWindow();
    window->RawShow(TRawShow::ShowNormal);
    TWin32MenuFactory menus(Dispatcher);
    std::vector<int> chosen;
    auto menu =
        menus.NewPopupMenu(*window, {{1, L"刷新"}, {3, L"test", false, true}, {2, L"清理缓存"}, {4, L"开机启动", true}},
                           [&](int id) { chosen.push_back(id); });
    menu->SetVisible(4, false);
    menu->SetChecked(4, true);
    EXPECT_FALSE(menu->IsVisible(4));
    EXPECT_TRUE(menu->IsChecked(4));
    EXPECT_FALSE(menu->IsVisible(3));

    // Popup runs the menu's own modal loop, and this timer fires inside it.
    SetTimer(nullptr, 0, 300, &ChooseSecondVisibleItem);
    menu->Popup({60, 60});
    EXPECT_TRUE(chosen.empty()) << "the command runs after the menu has closed, from the queue";
    EXPECT_TRUE(PumpUntil([&] { return !chosen.empty(); }));
    EXPECT_EQ(chosen, (std::vector<int>{2})) << "the hidden item between them is not in the menu";

    // A command queued for a menu that is gone is dropped.
    SetTimer(nullptr, 0, 300, &ChooseSecondVisibleItem);
    menu->Popup({60, 60});
    // The menu is destroyed while its chosen command still waits in the queue. The pump below
    // shows that the command is dropped.
    menu.reset();
    PumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(chosen, (std::vector<int>{2}));
}

TEST(Shell, OnlyWebAddressesAreOpened)
{
    struct TCase {
        const wchar_t* Url;
        bool Opened;
    } cases[] = {
        {L"http://vk.zenqo.test/", true},
        {L"HTTPS://pay.zenqo.test/?server=S12&user=%E5%BC%A0", true},
        {L"file:///C:/Windows/System32/calc.exe", false},
        {L"C:\\Windows\\System32\\calc.exe", false},
        {L"javascript:alert(1)", false},
        {L"http:", false},
        {L"", false},
        {L"http://a/\" /c calc", false},
    };
    // On failure only the length of the address is printed.
    for (const TCase& c : cases)
        EXPECT_EQ(IsWebAddress(c.Url), c.Opened) << std::wstring(c.Url).size();
}

} // namespace
