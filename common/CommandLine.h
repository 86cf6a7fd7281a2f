// The command line: splitting into arguments and the start-up switches.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Ports.h"

inline constexpr const wchar_t* UninstallSwitch = L"/uninst";
inline constexpr const wchar_t* AutoRunSwitch = L"/autorun";
inline constexpr const wchar_t* UpdateVersionSwitch = L"updateversion";

// Splits a whole command line the platform's way: characters 1 to 32
// separate, a double quote starts a run up to the next double quote (or the
// end) that may hold blanks, the quotes are dropped, and an empty quote pair
// at the start of an argument is skipped. An argument that comes out empty
// ends the list. The first element is the program as written on the line.
std::vector<std::wstring> SplitCommandLine(std::wstring_view commandLine);

// First argument (arguments after the program), lower-cased over A..Z, is "/uninst".
bool IsUninstallMode(const std::vector<std::wstring>& arguments);
bool IsUninstallMode(const TPorts& ports);
// First argument is exactly "/autorun".
bool IsAutoRunStart(const std::vector<std::wstring>& arguments);
// First argument is exactly "updateversion".
bool IsUpdateVersionStart(const std::vector<std::wstring>& arguments);
