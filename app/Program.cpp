#include "app/Program.h"

#include <exception>

#include "ui/PopupWorker.h"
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
    TraceStartupStep("start-up sequence");

    // Before any window: uninstall and end, or start the browser engine and go on.
    try {
        if (IsUninstallMode(ports)) {
            RunUninstall(ports);
            return 0;
        }
        // A newer program started by the previous one takes its name before
        // anything looks for the data folder: under the ..._update.exe name
        // the per-machine copy is not the running file, and the user's own
        // folder would be taken (and made) instead.
        CompleteUpdateHandOver(ports);
        // The browser engine's helper processes start while the program
        // makes its windows.
        ports.Browsers->Prewarm(LoginPageUrl);
        TraceStartupStep("browser engine started");
    } catch (const std::exception& error) {
        ports.Dialogs->ShowError(FromUtf8(error.what()));
        return 1;
    }

    // The install step (a copy of the program written to disk and flushed,
    // and the shortcuts) changes nothing on screen: it runs once the login
    // page is up, or after the login window's longest wait for it (no page
    // engine, no network), or when the program ends before either. A start that hands over to a newer program leaves it to
    // that one. An error that escapes it ends the program with the error box.
    bool installPending = true;
    bool installFailed = false;
    auto installStep = [&ports, &installPending, &installFailed] {
        if (!installPending)
            return;
        installPending = false;
        try {
            // The install step copies the file under the name it has after
            // the hand-over, which the start has done already; this call
            // finds nothing to do then, and keeps the order should the start
            // ever skip it.
            CompleteUpdateHandOver(ports);
            InstallOnStart(ports);
            TraceStartupStep("install step done");
        } catch (const std::exception& error) {
            installFailed = true;
            ports.Dialogs->ShowError(FromUtf8(error.what()));
            ports.Application->Terminate();
        }
    };

    TUiContext context;
    context.Ports = ports;
    context.NewPopupWorker = [&context, &announcements] { return NewPopupWorker(context, announcements); };
    context.LoginPageUp = installStep;
    // The login window's creation checks for a newer version; a failed check
    // ends that creation step early, a started update still completes it.
    context.UpdateStep = [&ports, &installPending](IWindow& loginWindow) {
        TUpdateHooks hooks;
        hooks.ReleasePopupManager = [] {
            if (FormBack)
                FormBack->ReleasePopupManager();
        };
        hooks.CloseLoginWindow = [&loginWindow, &installPending] {
            installPending = false;   // the newer program installs itself
            loginWindow.Close();
        };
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
        installStep();
        ports.Dialogs->ShowError(FromUtf8(error.what()));
        return 1;
    }
    TraceStartupStep("background window created");
    ports.Application->Run(&FormBack->Window());

    // The windows (and the announcement worker they own) go before the ports.
    ReleaseAllForms();
    installStep();
    return installFailed ? 1 : 0;
}
