/*
 * Writes two start-up notes to the diagnostics log. They are built from the command line, the file
 * version and the install step's outcome.
 */
#include "app/ProgramLog.h"

#include "common/CommandLine.h"
#include "common/TextUtf8.h"
#include "platform/ICommandLine.h"
#include "platform/IDiagnosticsLog.h"
#include "update/uUpdate.h"

namespace {

const char* StartMode(const std::vector<std::wstring>& arguments)
{
    // The modes are checked in this order, so arguments matching several report the first; none
    // gives "normal".
    if (IsUninstallMode(arguments))
        return "/uninst";
    if (IsUpdateVersionStart(arguments))
        return "updateversion";
    if (IsAutoRunStart(arguments))
        return "/autorun";
    return "normal";
}

} // namespace

void NoteProgramStart(const TPorts& ports)
{
    ports.Log->Note("start: version " + ToUtf8(GetFileVersionString(ports)) + ", mode " +
                    StartMode(ports.CommandLine->Arguments()) + ", program " +
                    ToUtf8(ports.CommandLine->ExecutablePath()));
}

void NoteInstallStep(const TPorts& ports, const std::string& error)
{
    ports.Log->Note(error.empty() ? std::string("install step done") : "install step failed: " + error);
}
