// Owns this backend's port objects and hands them out as TPorts.
#include "platform/Ports.h"

namespace {

class TPlatform final : public IPlatform {
public:
    TPlatform(int argc, char** argv)
    {
        (void)argc;
        (void)argv;
    }
    const TPorts& Ports() const override { return FPorts; }

private:
    TPorts FPorts;
};

} // namespace

std::unique_ptr<IPlatform> CreatePlatform(int argc, char** argv)
{
    return std::make_unique<TPlatform>(argc, argv);
}
