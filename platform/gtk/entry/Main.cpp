// The Linux process entry.
#include "app/Program.h"
#include "common/StartupTrace.h"
#include "platform/Ports.h"

int main(int argc, char** argv)
{
    TraceStartupStep("entry");
    // The platform is created before the second trace step, which writes through the platform's
    // log port. RunProgram's result becomes the exit code.
    auto platform = CreatePlatform(argc, argv);
    TraceStartupStep(*platform->Ports().Log, "toolkit and ports ready");
    return RunProgram(*platform);
}
