#include "app/Program.h"

#include <exception>

#include "common/CommandLine.h"
#include "common/TextUtf8.h"
#include "platform/IDialogs.h"
#include "platform/Ports.h"
#include "setup/uInstall.h"
#include "setup/uUnInstall.h"

int RunProgram(IPlatform& platform)
{
    const TPorts& ports = platform.Ports();

    // Before any window: uninstall and end, or install and go on. An error
    // that escapes either step ends the start with the error box.
    try {
        if (IsUninstallMode(ports)) {
            RunUninstall(ports);
            return 0;
        }
        InstallOnStart(ports);
    } catch (const std::exception& error) {
        ports.Dialogs->ShowError(FromUtf8(error.what()));
        return 1;
    }

    return 0;
}
