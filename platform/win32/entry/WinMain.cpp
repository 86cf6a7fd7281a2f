// The Windows process entry.
#include <windows.h>

#include "app/Program.h"
#include "platform/Ports.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // The executable is often started from a downloads folder: load system DLLs
    // from System32 only, before anything else can load one.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    auto platform = CreatePlatform(0, nullptr);
    return RunProgram(*platform);
}
