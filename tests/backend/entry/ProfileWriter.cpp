// Writes values into a settings file through this build's profile, as another
// launcher process would. Arguments: the file, a key prefix, the number of
// keys (each key <prefix><i> = i in section "Keys"); 0 writes the key
// <prefix> with a growing number until the process is killed.
#include <cstdlib>
#include <memory>
#include <string>

#include "common/TextUtf8.h"
#include "platform/IProfile.h"
#include "platform/Ports.h"
#include "platform/SystemServices.h"

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const auto services = CreateSystemServices(argc, argv);
    TPorts ports;
    services->FillPorts(ports);
    const std::wstring file = FromUtf8(argv[1]);
    const std::wstring prefix = FromUtf8(argv[2]);
    const long count = std::atol(argv[3]);
    if (count <= 0) {
        for (unsigned long n = 0;; ++n)
            ports.Profile->WriteString(file, L"Keys", prefix, std::wstring(n % 200, L'x') + std::to_wstring(n));
    }
    for (long i = 0; i < count; ++i)
        if (!ports.Profile->WriteString(file, L"Keys", prefix + std::to_wstring(i), std::to_wstring(i)))
            return 1;
    return 0;
}
