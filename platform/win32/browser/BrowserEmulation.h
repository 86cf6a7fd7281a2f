// The document mode the system's browser control gives this program's pages.
#pragma once

// Per-user key under which the control looks up the document mode of a host
// program (value name: the executable's file name).
inline constexpr wchar_t BrowserEmulationKey[] =
    L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";
// Edge mode of the newest engine, whatever DOCTYPE the page has.
inline constexpr unsigned long BrowserEmulationMode = 11001;

// Writes BrowserEmulationMode for the running executable's file name. Must run
// before the process creates its first control. False when it cannot be written.
bool WriteBrowserEmulation();

// Removes the value again when the running file is not the installed copy
// (e.g. a file started from a downloads folder), so that no setting remains
// under a name the uninstaller cannot know. The installed copy's value stays;
// the uninstaller removes it.
void ForgetBrowserEmulationOfTemporaryName();
