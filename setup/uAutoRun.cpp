#include "setup/uAutoRun.h"

#include "common/CommandLine.h"
#include "common/uPublicUnit.h"
#include "platform/IAutoRunStore.h"

std::wstring AutoRunCommandLine(const TPorts& ports)
{
    return L"\"" + GetInstalledExePath(ports) + L"\" " + AutoRunSwitch;
}

void AddAutoRun(const TPorts& ports, const std::wstring& name, const std::wstring& applicationTitle)
{
    const std::wstring data = AutoRunCommandLine(ports);
    const std::wstring valueName = name.empty() ? applicationTitle : name;
    IAutoRunStore& store = *ports.AutoRun;
    if (!store.Open())
        return;
    if (!store.ValueExists(valueName))
        store.WriteValue(valueName, data);
    // A value the user switched off in the system's list of log-on programs
    // would stay off: switching it on here undoes that switch too.
    if (store.IsSwitchedOffByUser(valueName))
        store.SwitchOnForUser(valueName);
}

bool IsAutoRunRegistered(const TPorts& ports, const std::wstring& applicationTitle)
{
    IAutoRunStore& store = *ports.AutoRun;
    return store.Open() && store.ValueExists(applicationTitle) && !store.IsSwitchedOffByUser(applicationTitle);
}

void RemoveAutoRun(const TPorts& ports, const std::wstring& name)
{
    IAutoRunStore& store = *ports.AutoRun;
    if (store.Open() && store.ValueExists(name))
        store.DeleteValue(name);
}
