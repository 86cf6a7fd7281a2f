// The settings file "lander.ini": its keys and the announcement history.
//
// The history ("History" / "PopupList") is a run of entries, each an id in
// decimal followed by ",", oldest first. It is read into a 260-character
// buffer (at most 259 characters come back) and kept at most 250 characters
// long when written.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Ports.h"

class IProfile;

inline constexpr const wchar_t* OperateSection = L"Operate";
inline constexpr const wchar_t* AutoRunKey = L"AutoRun";
inline constexpr const wchar_t* HistorySection = L"History";
inline constexpr const wchar_t* PopupListKey = L"PopupList";

// True when the id is an entry of the history in iniFile.
bool IsPopupInHistory(const IProfile& profile, const std::wstring& iniFile, std::int32_t id);
// Appends the id (also when present) and writes the history back, dropping
// the oldest entries once it grows past 250 characters.
void AddPopupToHistory(IProfile& profile, const std::wstring& iniFile, std::int32_t id);

// The same on the settings file of the data folder.
bool IsPopupInHistory(const TPorts& ports, std::int32_t id);
void AddPopupToHistory(const TPorts& ports, std::int32_t id);

// Records the last choice of the start-at-logon menu item ("1" / "0").
void WriteAutoRunChoice(const TPorts& ports, bool registered);

// The history value after appending id (the trim rule, without any file).
std::wstring AppendToHistory(const std::wstring& history, std::int32_t id);
