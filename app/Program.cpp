#include "app/Program.h"

#include <exception>

#include "announce/PopupWorker.h"
#include "browser/IBrowser.h"
#include "common/CommandLine.h"
#include "common/StartupTrace.h"
#include "common/TextUtf8.h"
#include "common/uPublicConfig.h"
#include "platform/IApplication.h"
#include "platform/IDialogs.h"
#include "platform/Ports.h"
#include "setup/uInstall.h"
#include "setup/uUnInstall.h"
#include "ui/Forms.h"
#include "ui/UiContext.h"
#include "ui/uFormBack.h"
#include "update/uUpdate.h"

int RunProgram(IPlatform& platform)
{
    return RunProgram(platform, TPopupWorkerSettings{});
}

int RunProgram(IPlatform& platform, const TPopupWorkerSettings& announcements)
{
    const TPorts& ports = platform.Ports();
    TraceStartupStep("entry");

    // Before any window: uninstall and end, or install and go on. An error
    // that escapes either step ends the start with the error box.
    try {
        if (IsUninstallMode(ports)) {
            RunUninstall(ports);
            return 0;
        }
        // The browser engine's helper processes start while the program
        // installs itself and makes its windows.
        ports.Browsers->Prewarm(LoginPageUrl);
        InstallOnStart(ports);
        TraceStartupStep("install step done");
    } catch (const std::exception& error) {
        ports.Dialogs->ShowError(FromUtf8(error.what()));
        return 1;
    }

    TUiContext context;
    context.Ports = ports;
    context.NewPopupWorker = [&context, &announcements] { return NewPopupWorker(context, announcements); };
    // The login window's creation checks for a newer version; a failed check
    // ends that creation step early, a started update still completes it.
    context.UpdateStep = [&ports](IWindow& loginWindow) {
        TUpdateHooks hooks;
        hooks.ReleasePopupManager = [] {
            if (FormBack)
                FormBack->ReleasePopupManager();
        };
        hooks.CloseLoginWindow = [&loginWindow] { loginWindow.Close(); };
        if (CheckForUpdate(ports, hooks) == TUpdateOutcome::Failed)
            return false;
        CompleteUpdateHandOver(ports);
        return true;
    };

    // The background window is the main window; the loop's first show brings up
    // the login window.
    // The windows cannot be made (no display, say): the error box, and end.
    try {
        FormBack = std::make_unique<TFormBack>(context);
    } catch (const std::exception& error) {
        ReleaseAllForms();
        ports.Dialogs->ShowError(FromUtf8(error.what()));
        return 1;
    }
    TraceStartupStep("background window created");
    ports.Application->Run(&FormBack->Window());

    // The windows (and the announcement worker they own) go before the ports.
    ReleaseAllForms();
    return 0;
}
