// Every fake port in one object; Ports() hands them out as TPorts, every
// member set (the logic never checks for null). A test puts its own fake in
// the TPorts it was handed where it needs another answer.
#pragma once

#include "fakes/FakeAutoRunStore.h"
#include "fakes/FakeBrowser.h"
#include "fakes/FakeDownloads.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeKnownFolders.h"
#include "fakes/FakeProfile.h"
#include "fakes/FakeLog.h"
#include "fakes/FakeMenu.h"
#include "fakes/FakeScreen.h"
#include "fakes/FakeServices.h"
#include "fakes/FakeSetupPorts.h"
#include "fakes/FakeTray.h"
#include "fakes/FakeWindow.h"
#include "fakes/FakeXmlParser.h"
#include "platform/Ports.h"

// Members are built in declaration order, so Log, Dispatcher and Screen come before Windows,
// Menus, Tray and Browsers, which keep references to them; reordering them would hand out
// references to unbuilt objects.
struct TFakePorts {
    TFakeLog Log;
    TFakeUiDispatcher Dispatcher;
    TFakeScreen Screen;
    TFakeWindowFactory Windows{Log, Dispatcher, Screen};
    TFakeMenuFactory Menus{Log};
    TFakeTray Tray{Log};
    TFakeBrowserFactory Browsers{Log};
    TFakeApplication Application;
    TFakeDialogs Dialogs;
    TFakeShell Shell;
    TFakeClock Clock;
    TFakeResources Resources;
    TFakeCommandLine CommandLine;
    TFakeKnownFolders Folders;
    TFakeFileSystem Files;
    TFakeProfile Profile;
    TFakeAutoRunStore AutoRun;
    TFakeShortcuts Shortcuts;
    TFakeProcesses Processes;
    TFakeHttpClient Http;
    TFakeSignatureVerifier Signatures;
    TFakeSystemRegistry Registry;
    TRefusingXmlParser Xml;

    TFakePorts()
    {
#ifdef _WIN32
        // CommonAppData is also registered as an existing folder, so folders created directly
        // under it find their parent in the fake file system.
        Folders.Paths[TSpecialFolder::CommonAppData] = L"C:\\ProgramData";
#else
        Folders.Paths[TSpecialFolder::CommonAppData] = L"/var/lib";
#endif
        Files.Directories.insert(Folders.Paths[TSpecialFolder::CommonAppData]);
    }

    // Each call builds a fresh TPorts of pointers into this object. The result must not outlive
    // it, and a fake swapped into one TPorts does not show up in later calls.
    TPorts Ports()
    {
        TPorts ports;
        ports.Folders = &Folders;
        ports.Files = &Files;
        ports.Profile = &Profile;
        ports.AutoRun = &AutoRun;
        ports.CommandLine = &CommandLine;
        ports.Shortcuts = &Shortcuts;
        ports.Processes = &Processes;
        ports.Http = &Http;
        ports.Signatures = &Signatures;
        ports.Registry = &Registry;
        ports.Dialogs = &Dialogs;
        ports.Application = &Application;
        ports.Windows = &Windows;
        ports.Menus = &Menus;
        ports.Tray = &Tray;
        ports.Screen = &Screen;
        ports.Shell = &Shell;
        ports.Dispatcher = &Dispatcher;
        ports.Clock = &Clock;
        ports.Resources = &Resources;
        ports.Browsers = &Browsers;
        ports.Xml = &Xml;
        return ports;
    }
};
