#include "app/Program.h"

#include "platform/Ports.h"

int RunProgram(IPlatform& platform)
{
    (void)platform;
    return 0;
}
