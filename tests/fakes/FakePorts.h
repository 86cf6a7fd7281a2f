// Every fake port in one object; Ports() hands them out as TPorts. Members the
// fakes do not cover yet stay null.
#pragma once

#include "fakes/FakeAutoRunStore.h"
#include "fakes/FakeBrowser.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeKnownFolders.h"
#include "fakes/FakeProfile.h"
#include "fakes/FakeLog.h"
#include "fakes/FakeMenu.h"
#include "fakes/FakeScreen.h"
#include "fakes/FakeServices.h"
#include "fakes/FakeTray.h"
#include "fakes/FakeWindow.h"
#include "platform/Ports.h"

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

    TFakePorts()
    {
#ifdef _WIN32
        Folders.Paths[TSpecialFolder::CommonAppData] = L"C:\\ProgramData";
#else
        Folders.Paths[TSpecialFolder::CommonAppData] = L"/var/lib";
#endif
        Files.Directories.insert(Folders.Paths[TSpecialFolder::CommonAppData]);
    }

    TPorts Ports()
    {
        TPorts ports;
        ports.Folders = &Folders;
        ports.Files = &Files;
        ports.Profile = &Profile;
        ports.AutoRun = &AutoRun;
        ports.CommandLine = &CommandLine;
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
        return ports;
    }
};
