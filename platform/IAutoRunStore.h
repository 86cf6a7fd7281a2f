// The start-at-logon store: the current user's Run key on Windows, an XDG
// autostart entry on Linux. One named value per program. Each call opens the
// store itself and closes it before returning.
#pragma once

#include <string>

class IAutoRunStore {
public:
    virtual ~IAutoRunStore() = default;
    // Opens (creating when missing) the store and closes it again; false when
    // it cannot be opened.
    virtual bool Open() = 0;
    virtual bool ValueExists(const std::wstring& name) const = 0;
    // Writes the command line (quoted path + arguments); throws std::runtime_error
    // when the write inside an opened store fails.
    virtual void WriteValue(const std::wstring& name, const std::wstring& commandLine) = 0;
    virtual bool DeleteValue(const std::wstring& name) = 0;
    virtual std::wstring ReadValue(const std::wstring& name) const = 0;
    // Whether the user switched the named entry off in the system's own list
    // of log-on programs (Windows: Task Manager's Startup page, kept beside
    // the Run key; Linux: Hidden or X-GNOME-Autostart-enabled=false in the
    // entry). The value itself stays; it just does not run.
    virtual bool IsSwitchedOffByUser(const std::wstring& name) const = 0;
    // Undoes that switch, so that the entry runs at the next log-on; false
    // when it cannot be undone.
    virtual bool SwitchOnForUser(const std::wstring& name) = 0;
};
