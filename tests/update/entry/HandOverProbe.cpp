// A small program for the hand-over test between two real processes:
//   probe hold <ms>        stays running for a while (the previous executable)
//   probe updateversion    runs the hand-over of a newly started executable,
//                          then copies its own file to "installed.exe" beside
//                          it, from the name it is told it has (as the install
//                          step does)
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
    return ports.Files->CopyFileTo(self, ExtractFilePath(self) + L"installed.exe", false) ? 0 : 1;
}
