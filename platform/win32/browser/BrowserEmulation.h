// The document mode the system's browser control gives this program's pages.
#pragma once

#include <string>

// Per-user key under which the control looks up the document mode of a host
// program (value name: the executable's file name).
inline constexpr wchar_t BrowserEmulationKey[] =
    L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";
// Edge mode of the newest engine, whatever DOCTYPE the page has.
inline constexpr unsigned long BrowserEmulationMode = 11001;

// The value BrowserEmulationMode under the running executable's file name,
// whatever the file is called (the installed copy, a downloaded file, an
// update's temporary name), for as long as the owner lives. The engine reads
// the setting once, when the process loads it: make the owner before anything
// in the process can load the page engine. When the owner goes, the value is
// removed again unless the file is the installed copy (whose value the
// uninstaller removes), so that no setting remains under a name the
// uninstaller cannot know.
class TBrowserEmulationValue final {
public:
    TBrowserEmulationValue();
    ~TBrowserEmulationValue();
    TBrowserEmulationValue(const TBrowserEmulationValue&) = delete;
    TBrowserEmulationValue& operator=(const TBrowserEmulationValue&) = delete;

    // False when the value could not be written.
    bool Written() const { return !FName.empty(); }

private:
    std::wstring FName; // the value's name; empty when nothing was written
};
