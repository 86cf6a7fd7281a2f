// The ports of a backend that need no window system: folders, files, the
// profile, the start-at-logon store, the command line and the clock. The platform object owns one set; backend tests
// make their own.
#pragma once

#include <memory>

#include "platform/Ports.h"

class ISystemServices {
public:
    virtual ~ISystemServices() = default;
    // Sets the members of ports this object provides; leaves the others alone.
    virtual void FillPorts(TPorts& ports) = 0;
};

// argc/argv as given to the process entry (ignored where the platform has its own).
std::unique_ptr<ISystemServices> CreateSystemServices(int argc, char** argv);
