// A small program for the hand-over test between two real processes:
//   probe hold <ms>        stays running for a while (the previous executable)
//   probe updateversion    runs the hand-over of a newly started executable,
//                          then copies its own file to "installed.exe" beside
//                          it, from the name it is told it has (as the install
//                          step does), what the system lists it as (Linux:
//                          /proc/self/cmdline and comm, to "listed" and
//                          "comm"), and its diagnostics log to that folder
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "common/Paths.h"
#include "platform/ICommandLine.h"
#include "platform/IFileSystem.h"
#include "platform/Ports.h"
#include "update/uUpdate.h"

int main(int argc, char** argv)
{
    // The whole platform: the hand-over watches processes and may show a message.
    const auto platform = CreatePlatform(argc, argv);
    const TPorts& ports = platform->Ports();
    const auto args = ports.CommandLine->Arguments();
    if (args.size() == 2 && args[0] == L"hold") {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(args[1])));
        return 0;
    }
    CompleteUpdateHandOver(ports);
    const std::wstring self = ports.CommandLine->ExecutablePath();
    const std::wstring dir = ExtractFilePath(self);
    for (const wchar_t* name : {L"cmdline", L"comm"})
        if (const auto listed = ports.Files->ReadAll(std::wstring(L"/proc/self/") + name))
            ports.Files->WriteAll(dir + (name == std::wstring(L"cmdline") ? L"listed" : name), *listed);
    ports.Log->WriteTo(dir);
    return ports.Files->CopyFileTo(self, dir + L"installed.exe", false) ? 0 : 1;
}
