// Where the running executable is.
#pragma once

#include <string>

// The full path of the running executable (GetModuleFileNameW, however long);
// empty if the system cannot tell.
std::wstring RunningModulePath();
