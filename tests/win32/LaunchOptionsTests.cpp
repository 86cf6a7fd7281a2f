// What CreateProcessW is given for each way the launcher starts a program. A
// hidden start of a console program (the uninstaller's removal script under
// cmd.exe) must make no console at all: Windows 11's default terminal shows
// the console as a window of its own and does not honour SW_HIDE. Wine has no
// such terminal, so the options are checked here rather than a window looked for.
#include <gtest/gtest.h>

#include <windows.h>

#include "platform/IProcesses.h"
#include "platform/win32/Processes.h"

namespace {

TEST(LaunchOptions, AHiddenStartMakesNoConsoleAndKeepsItsOtherOptions)
{
    struct TCase {
        const char* What;
        unsigned Flags;
        DWORD Priority;
        bool Hidden;
        bool NewGroup;
    };
    const TCase cases[] = {
        {"normal start", StartNormal, NORMAL_PRIORITY_CLASS, false, false},
        {"removal script", StartHidden | StartIdlePriority, IDLE_PRIORITY_CLASS, true, false},
        {"hidden helper", StartHidden, NORMAL_PRIORITY_CLASS, true, false},
        {"own group, shown", StartNewProcessGroup, NORMAL_PRIORITY_CLASS, false, true},
        {"all", StartHidden | StartIdlePriority | StartNewProcessGroup, IDLE_PRIORITY_CLASS, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const TLaunchOptions options = LaunchOptionsFor(c.Flags);
        const DWORD priority = options.CreationFlags & (NORMAL_PRIORITY_CLASS | IDLE_PRIORITY_CLASS);
        EXPECT_EQ(priority, c.Priority);
        EXPECT_EQ((options.CreationFlags & CREATE_NO_WINDOW) != 0, c.Hidden);
        EXPECT_EQ((options.CreationFlags & CREATE_NEW_PROCESS_GROUP) != 0, c.NewGroup);
        // A console of its own or a detached process would undo CREATE_NO_WINDOW.
        EXPECT_EQ(options.CreationFlags & (CREATE_NEW_CONSOLE | DETACHED_PROCESS), 0u);
        EXPECT_EQ((options.StartupFlags & STARTF_USESHOWWINDOW) != 0, c.Hidden);
        if (c.Hidden) {
            EXPECT_EQ(options.ShowWindow, SW_HIDE);
        }
    }
}

} // namespace
