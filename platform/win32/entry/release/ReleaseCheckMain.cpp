// The release checker of the Windows build (tools/release/ReleaseCheck.h),
// run under Wine by the release tool. "--trust-root CERT" first: a
// self-signed test certificate is a trusted root of the current user while
// the check runs (the tool passes it only for such certificates).
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ICommandLine.h"
#include "platform/IFileSystem.h"
#include "platform/SystemServices.h"
#include "platform/win32/TrustedRoot.h"
#include "tools/release/ReleaseCheck.h"

int wmain()
{
    const auto system = CreateSystemServices(0, nullptr);
    TPorts ports;
    system->FillPorts(ports);
    std::vector<std::wstring> arguments = ports.CommandLine->Arguments();
    if (arguments.size() >= 2 && arguments[0] == L"--trust-root") {
        const auto certificate = ports.Files->ReadAll(arguments[1]);
        TTrustedRoot root(certificate.value_or(std::vector<std::uint8_t>()));
        if (!root.Added()) {
            std::fputs("release check: the certificate cannot be trusted for the check\n", stderr);
            return 2;
        }
        arguments.erase(arguments.begin(), arguments.begin() + 2);
        return RunReleaseCheck(ports, arguments);
    }
    return RunReleaseCheck(ports, arguments);
}
