// Every port a backend provides, handed down from the entry. A backend fills in
// every member; the logic never checks for null.
#pragma once

#include <memory>

#include "platform/IDiagnosticsLog.h"

class IKnownFolders;
class IFileSystem;
class IProfile;
class IAutoRunStore;
class ICommandLine;
class IShortcuts;
class IProcesses;
class IHttpClient;
class ISignatureVerifier;
class ISystemRegistry;
class IDialogs;
class IApplication;
class IWindowFactory;
class IMenuFactory;
class ITray;
class IScreen;
class IShell;
class IUiDispatcher;
class IClock;
class IResources;
class IBrowserFactory;
class IXmlParser;

struct TPorts {
    IKnownFolders* Folders = nullptr;
    IFileSystem* Files = nullptr;
    IProfile* Profile = nullptr;
    IAutoRunStore* AutoRun = nullptr;
    ICommandLine* CommandLine = nullptr;
    IShortcuts* Shortcuts = nullptr;
    IProcesses* Processes = nullptr;
    IHttpClient* Http = nullptr;
    ISignatureVerifier* Signatures = nullptr;
    ISystemRegistry* Registry = nullptr;
    IDialogs* Dialogs = nullptr;
    IApplication* Application = nullptr;
    IWindowFactory* Windows = nullptr;
    IMenuFactory* Menus = nullptr;
    ITray* Tray = nullptr;
    IScreen* Screen = nullptr;
    IShell* Shell = nullptr;
    IUiDispatcher* Dispatcher = nullptr;
    IClock* Clock = nullptr;
    IResources* Resources = nullptr;
    IBrowserFactory* Browsers = nullptr;
    IXmlParser* Xml = nullptr;
    IDiagnosticsLog* Log = &SilentDiagnosticsLog(); // the one member a backend may leave as it is
};

// Owns the backend's port objects.
class IPlatform {
public:
    virtual ~IPlatform() = default;
    virtual const TPorts& Ports() const = 0;
};

// Implemented once per backend (platform/win32, platform/gtk). argc/argv are
// those given to the entry (ignored where the platform has its own).
std::unique_ptr<IPlatform> CreatePlatform(int argc, char** argv);
