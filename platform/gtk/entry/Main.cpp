// The Linux process entry.
#include "app/Program.h"
#include "platform/Ports.h"

int main(int argc, char** argv)
{
    auto platform = CreatePlatform(argc, argv);
    return RunProgram(*platform);
}
