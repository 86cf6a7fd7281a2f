// A small program for the hand-over test between two real processes:
//   probe hold <ms>        stays running for a while (the previous executable)
//   probe updateversion    runs the hand-over of a newly started executable
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/ICommandLine.h"
#include "platform/SystemServices.h"
#include "update/uUpdate.h"

int main(int argc, char** argv)
{
    auto system = CreateSystemServices(argc, argv);
    TPorts ports;
    system->FillPorts(ports);
    const auto args = ports.CommandLine->Arguments();
    if (args.size() == 2 && args[0] == L"hold") {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(args[1])));
        return 0;
    }
    CompleteUpdateHandOver(ports);
    return 0;
}
