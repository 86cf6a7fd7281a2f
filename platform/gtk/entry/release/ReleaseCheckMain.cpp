// The release checker of the Linux build (tools/release/ReleaseCheck.h).
#include "platform/ICommandLine.h"
#include "platform/SystemServices.h"
#include "tools/release/ReleaseCheck.h"

int main(int argc, char** argv)
{
    const auto system = CreateSystemServices(argc, argv);
    TPorts ports;
    system->FillPorts(ports);
    return RunReleaseCheck(ports, ports.CommandLine->Arguments());
}
