// The uninstaller: after two confirmations it stops other running copies,
// removes the shortcuts, the menu folders, the registrations and the settings
// file, and leaves a removal script that deletes the installed copy and the
// data directory once this process has ended.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/BackendFacts.h"
#include "platform/Ports.h"

inline constexpr int MaxTerminateAttempts = 10;
inline constexpr std::chrono::milliseconds TerminatePause{200};
// The removal script retries about once a second for about a minute.
inline constexpr int RemovalScriptTries = 60;

inline constexpr const wchar_t* UninstallCaption = L"\u5378\u8f7d\u63d0\u793a"; // 卸载提示
inline constexpr const wchar_t* ConfirmUninstallText =
    L"\u60a8\u786e\u5b9a\u8981\u5378\u8f7dZenqoVarkon\u5417\uff1f"; // 您确定要卸载ZenqoVarkon吗？
inline constexpr const wchar_t* RunningCopyText = L"\u68c0\u6d4b\u5230\u60a8\u6b63\u5728\u8fd0\u884c ZenqoVarkon\uff0c"
                                                  L"\u60a8\u786e\u5b9a\u8981\u5f3a\u5236\u9000\u51fa\u5e76\u4e14\u5378"
                                                  L"\u8f7d\u5417\uff1f"; // 检测到您正在运行
                                                                         // ZenqoVarkon，您确定要强制退出并且卸载吗？
inline constinit const wchar_t* const& RemovalScriptName = BackendFacts.RemovalScriptName;

// True when the removal ran, false when the user cancelled (nothing changed).
// Throws std::runtime_error when the removal scripts cannot be written; then
// too nothing has changed.
bool RunUninstall(const TPorts& ports);

// The file-name part of the running executable.
std::wstring ProgramFileName(const TPorts& ports);
// Whether two paths name the same program file: the same text (any ASCII
// letter case on Windows), the same file by the file system's identity, or
// the same name in the same folder (a file replaced or deleted while it ran).
bool IsSameProgramPath(const TPorts& ports, const std::wstring& a, const std::wstring& b);
// Where a copy of the program may be installed for this user: the
// per-machine and the user's own data folder + the installed name.
std::vector<std::wstring> ProgramCopyPaths(const TPorts& ports);
// The data folders (ending with the delimiter) this user's uninstall empties
// and removes: the per-machine one when MayRemoveMachineDataDir allows, and
// the user's own when it exists.
std::vector<std::wstring> UninstallDataDirs(const TPorts& ports);
// The files whose processes are copies of the program: the copies in the
// folders the uninstall removes, and the running file.
std::vector<std::wstring> ProgramImagePaths(const TPorts& ports);
// Another process (not this one) whose executable is one of images (by
// IsSameProgramPath); its id, or nothing. A process of another program that
// only shares the file name never counts.
std::optional<std::uint32_t> FindOtherInstance(const TPorts& ports, const std::vector<std::wstring>& images);
void TerminateOtherInstance(const TPorts& ports, const std::vector<std::wstring>& images);

// The target path the shortcut holds, without resolving it; empty when the
// file cannot be read.
std::wstring ResolveShortcutTarget(const TPorts& ports, const std::wstring& shortcutFile);
// Desktop (and start-menu) shortcuts are removed only when their target is
// a copy of ProgramCopyPaths.
void RemoveDesktopShortcuts(const TPorts& ports);
void UnpinFromTaskbar(const TPorts& ports, const std::wstring& shortcutFile);
void RemoveMenuShortcuts(const TPorts& ports);

bool IsFolderEmpty(const TPorts& ports, const std::wstring& folder);
// Removes the folder with everything in it. A symbolic link, junction or
// other reparse point inside is removed itself; what it points to is never
// entered. Failures are silent; whatever could not be removed stays and the
// rest goes on.
void DeleteFolderTree(const TPorts& ports, const std::wstring& folder);
// The same for everything inside folder, leaving the folder itself.
void RemoveFolderContents(const TPorts& ports, const std::wstring& folder);

void RemoveRegistryEntries(const TPorts& ports);
// The settings file of each of UninstallDataDirs.
void DeleteSettingsFile(const TPorts& ports);
// Removes the diagnostics log from the folders the uninstall empties; this
// run writes none afterwards.
void DeleteDiagnosticsLog(const TPorts& ports);
// Everything in UninstallDataDirs that can go now (the running copy cannot
// on Windows), links as links; the removal scripts then take the copies and
// the empty folders.
void RemoveDataFolderContents(const TPorts& ports);

// The removal script's text for the installed executable and the data
// directory (without its trailing delimiter): a batch file on Windows, a
// POSIX shell script elsewhere. It deletes the one named file, retrying a
// bounded number of times, then removes the folder only when it is empty:
// nothing is ever removed recursively, so no link is followed.
std::wstring BuildBatchRemovalScript(const std::wstring& installedExe, const std::wstring& dataDir);
std::wstring BuildShellRemovalScript(const std::wstring& installedExe, const std::wstring& dataDir);
std::wstring BuildRemovalScript(const std::wstring& installedExe, const std::wstring& dataDir);
// Writes one removal script for each of UninstallDataDirs into the private
// temporary folder, each under a new name of its own created exclusively
// (a file or link another user put there under any name is never used), and
// returns their paths. Throws std::runtime_error, leaving none of them, when
// one cannot be written.
std::vector<std::wstring> WriteRemovalScripts(const TPorts& ports);
// Starts each script hidden at idle priority; a failure to start is silent.
void StartRemovalScripts(const TPorts& ports, const std::vector<std::wstring>& scripts);
