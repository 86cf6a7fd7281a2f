// The game window on its own, as the login window opens it when the player
// enters a game, for the game window's tests under Wine. It carries the
// launcher's manifest and pictures; the game page is the address given on the
// command line, or a blank page.
#include <windows.h>

#include <memory>

#include "common/uPublicConfig.h"
#include "platform/IApplication.h"
#include "platform/Ports.h"
#include "ui/Forms.h"
#include "ui/UiContext.h"
#include "ui/uFormMain.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    auto platform = CreatePlatform(0, nullptr);
    TUiContext context;
    context.Ports = platform->Ports();
    GGameUrl = commandLine && *commandLine ? commandLine : L"about:blank";
    FormMain = std::make_unique<TFormMain>(context);
    FormMain->Window().Show();
    context.Ports.Application->Run(nullptr);
    ReleaseAllForms();
    return 0;
}
