#include "app/Program.h"
#include "app/ProgramLog.h"

#include <exception>

#include "ui/PopupWorker.h"
#include "browser/IBrowser.h"
#include "common/CommandLine.h"
#include "common/PlayerWaitDialogs.h"
#include "common/StartupTrace.h"
#include "common/TextUtf8.h"
#include "common/uPublicConfig.h"
#include "common/uPublicUnit.h"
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
    // The message boxes are waits for the player: the log and the start-up
    // trace tell them apart from the program's own time.
    TPorts ports = platform.Ports();
    TPlayerWaitDialogs dialogs(*ports.Dialogs, *ports.Log);
    ports.Dialogs = &dialogs;
    NoteProgramStart(ports);
    TraceStartupStep(*ports.Log, "start-up sequence");
    // The log is written once start-up is over: the install step looks for
    // the data folder then anyway.
    bool logWritten = false;
    auto writeLog = [&ports, &logWritten] {
        if (!logWritten)
            ports.Log->WriteTo(GetDataDir(ports));
        logWritten = true;
    };

    // Before any window: uninstall and end, or start the browser engine and go on.
    try {
        if (IsUninstallMode(ports)) {
            // A completed uninstall has removed the log with the data folder's content.
            if (!RunUninstall(ports))
                writeLog();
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
        TraceStartupStep(*ports.Log, "browser engine started");
    } catch (const std::exception& error) {
        ports.Dialogs->ShowError(FromUtf8(error.what()));
        writeLog();
        return 1;
    }

    // The install step (a copy of the program written to disk and flushed,
    // and the shortcuts) changes nothing on screen: it runs once the login
    // page is up, or after the login window's longest wait for it (no page
    // engine, no network), or when the program ends before either. A start that hands over to a newer program leaves it
    // to that one. An error that escapes it ends the program with the error box.
    bool installPending = true;
    bool installFailed = false;
    auto installStep = [&ports, &installPending, &installFailed, &writeLog] {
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
            NoteInstallStep(ports, {});
            TraceStartupStep(*ports.Log, "install step done");
            writeLog();
        } catch (const std::exception& error) {
            installFailed = true;
            NoteInstallStep(ports, error.what());
            writeLog();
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
    context.UpdateStep = [&ports, &installPending, &writeLog](IWindow& loginWindow) {
        TUpdateHooks hooks;
        hooks.ReleasePopupManager = [] {
            if (FormBack)
                FormBack->ReleasePopupManager();
        };
        hooks.CloseLoginWindow = [&loginWindow, &installPending, &writeLog] {
            installPending = false; // the newer program installs itself
            writeLog();             // before the newer program refreshes the copy the folder choice compares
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
        writeLog();
        return 1;
    }
    TraceStartupStep(*ports.Log, "background window created");
    ports.Application->Run(&FormBack->Window());

    // The windows (and the announcement worker they own) go before the ports.
    ReleaseAllForms();
    installStep();
    writeLog();
    return installFailed ? 1 : 0;
}
