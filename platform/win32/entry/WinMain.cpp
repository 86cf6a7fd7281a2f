// The Windows process entry.
#include <windows.h>

#include "app/Program.h"
#include "common/StartupTrace.h"
#include "platform/Ports.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // The executable is often started from a downloads folder: load system DLLs
    // from System32 only, before anything else can load one.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    TraceStartupStep("entry");
    auto platform = CreatePlatform(0, nullptr);
    TraceStartupStep(*platform->Ports().Log, "toolkit and ports ready");
    return RunProgram(*platform);
}
