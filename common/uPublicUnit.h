// Well-known locations of the system. Folder paths end with PathDelim; every
// call resolves the location anew (nothing is cached).
#pragma once

#include <string>

#include "platform/BackendFacts.h"
#include "platform/IKnownFolders.h"
#include "platform/Ports.h"

// Fixed names.
inline constexpr const wchar_t* BrandFolderName = L"Zenqo";
inline constexpr const wchar_t* GameFolderName = L"vk";
inline constexpr const wchar_t* ProgramsGroupName = L"Zenqo\u6e38\u620f\u4e2d\u5fc3"; // Zenqo游戏中心
inline constexpr const wchar_t* SettingsFileName = L"lander.ini";
inline constexpr const wchar_t* UninstallWord = L"\u5378\u8f7d"; // 卸载
// Names that differ between the systems.
inline constinit const wchar_t* const& InstalledExeName = BackendFacts.InstalledExeName;
inline constinit const wchar_t* const& ShortcutExtension = BackendFacts.ShortcutExtension;
inline constinit const wchar_t* const& UninstallShortcutName = BackendFacts.UninstallShortcutName;
// Empty where shortcuts take their icon from the program itself.
inline constinit const wchar_t* const& InstalledIconName = BackendFacts.InstalledIconName;

// The special folder with PathDelim appended (unless it ends with one). Empty
// when the system cannot resolve it, so that nothing is built on a bare root.
std::wstring GetSpecialFolder(const TPorts& ports, TSpecialFolder folder);
std::wstring GetDesktopDir(const TPorts& ports);
std::wstring GetStartMenuDir(const TPorts& ports);
// Programs menu + "Zenqo游戏中心"; created when missing.
std::wstring GetProgramsGroupDir(const TPorts& ports);
// Per-machine data folder + "Zenqo" + "vk"; created when missing.
std::wstring GetMachineDataDir(const TPorts& ports);
// The user's local application data + "Zenqo" + "vk", not created; empty
// when the system cannot resolve it.
std::wstring UserDataDirPath(const TPorts& ports);
// The same, created when missing.
std::wstring GetUserDataDir(const TPorts& ports);
// This user's data folder: the per-machine one while it holds nothing that
// is not this user's to use (DataFolderChoice.h), else the user's own.
std::wstring GetDataDir(const TPorts& ports);
// Data folder + "lander.ini" (the data folder is created, not the file).
std::wstring GetSettingsFilePath(const TPorts& ports);
// Data folder + the installed executable's name.
std::wstring GetInstalledExePath(const TPorts& ports);
// The temporary-files folder, ending with PathDelim.
std::wstring GetTempDir(const TPorts& ports);

// Creates every missing folder of path, the outermost first. Failures are
// silent; the caller goes on with the path as it is.
void ForceDirectories(const TPorts& ports, const std::wstring& path);
