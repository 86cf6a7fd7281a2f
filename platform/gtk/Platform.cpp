// Owns this backend's port objects and hands them out as TPorts.
#include "platform/Ports.h"
#include "platform/gtk/Processes.h"
#include "platform/gtk/Shortcuts.h"
#include "platform/gtk/SystemRegistry.h"
#include "platform/gtk/XmlParserLibxml.h"
#include "platform/SystemServices.h"

namespace {

class TPlatform final : public IPlatform {
public:
    TPlatform(int argc, char** argv) : FSystem(CreateSystemServices(argc, argv))
    {
        FPorts.Shortcuts = &FShortcuts;
        FPorts.Processes = &FProcesses;
        FPorts.Registry = &FRegistry;
        FPorts.Xml = &FXml;
        FSystem->FillPorts(FPorts);
    }
    const TPorts& Ports() const override { return FPorts; }

private:
    TLinuxShortcuts FShortcuts;
    TLinuxProcesses FProcesses;
    TLinuxSystemRegistry FRegistry;
    TLibxmlParser FXml;
    TPorts FPorts;
    std::unique_ptr<ISystemServices> FSystem;
};

} // namespace

std::unique_ptr<IPlatform> CreatePlatform(int argc, char** argv)
{
    return std::make_unique<TPlatform>(argc, argv);
}
