/*
 * Runs the GUI thread's message loop and first shows the main window the way the start-up
 * information asked. Terminate sets a flag and posts WM_QUIT. ProcessMessage, shared by Run and
 * ProcessMessages, stops on WM_QUIT and offers every other message to the pre-translator before
 * dispatching it.
 */
#include "platform/win32/Win32Application.h"

TWin32Application::TWin32Application()
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    GetStartupInfoW(&startup);
    // Only maximized and minimized-without-activation are taken from the starter; any other show
    // command leaves Normal.
    if (startup.dwFlags & STARTF_USESHOWWINDOW) {
        if (startup.wShowWindow == SW_SHOWMAXIMIZED)
            FStartShow = TStartShow::Maximized;
        else if (startup.wShowWindow == SW_SHOWMINNOACTIVE)
            FStartShow = TStartShow::MinimizedNoActivate;
    }
}

void TWin32Application::Run(IWindow* mainWindow)
{
    HWND main = nullptr;
    // A Terminate before Run leaves the window unshown and skips the loop.
    if (mainWindow && !FTerminated) {
        main = reinterpret_cast<HWND>(mainWindow->Handle());
        if (FStartShow == TStartShow::Maximized)
            mainWindow->SetState(TWindowState::Maximized);
        else if (FStartShow == TStartShow::MinimizedNoActivate)
            mainWindow->SetState(TWindowState::Minimized);
        mainWindow->Show();
    }
    MSG message;
    // Closing the main window ends the application.
    while (!FTerminated && (!main || IsWindow(main))) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        // -1 is a GetMessageW error. WM_QUIT makes it return 0 and still reaches ProcessMessage,
        // which sets the flag.
        if (got == -1)
            break;
        ProcessMessage(message);
    }
}

void TWin32Application::Terminate()
{
    FTerminated = true;
    // The posted WM_QUIT wakes a GetMessageW that is waiting.
    PostQuitMessage(0);
}

void TWin32Application::ProcessMessage(const MSG& message)
{
    if (message.message == WM_QUIT) {
        FTerminated = true;
        return;
    }
    bool handled = false;
    if (FPreTranslator)
        handled = FPreTranslator->PreTranslateMessage(message);
    if (!handled) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void TWin32Application::ProcessMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ProcessMessage(message);
        // Stops at WM_QUIT and leaves any later messages queued.
        if (message.message == WM_QUIT)
            break;
    }
}
