// Start at logon: one value named after the application title whose data
// starts the installed executable with "/autorun".
#pragma once

#include <string>

#include "platform/Ports.h"

// The value's data: the installed executable in double quotes + " /autorun".
std::wstring AutoRunCommandLine(const TPorts& ports);

// Adds the value (name, or applicationTitle when name is empty) unless a value
// of that name exists; an existing value keeps its data. The user's own
// switch-off of that value (Task Manager's Startup page) is undone. Throws
// std::runtime_error when the write inside the opened store fails.
void AddAutoRun(const TPorts& ports, const std::wstring& name, const std::wstring& applicationTitle);
// True when a value named applicationTitle exists and the user has not
// switched it off in the system's list of log-on programs.
bool IsAutoRunRegistered(const TPorts& ports, const std::wstring& applicationTitle);
// Deletes the named value when it exists; failures are silent.
void RemoveAutoRun(const TPorts& ports, const std::wstring& name);
