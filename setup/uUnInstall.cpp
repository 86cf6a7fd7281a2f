/*
 * Uninstalls the program. After the user confirms, it writes removal scripts, ends other running
 * copies, then removes shortcuts, registry values, the settings file, the log and the data
 * folders' contents. Finally it starts scripts that keep trying to delete the installed
 * executables and their folders. Every deletion step takes its folders from UninstallDataDirs, so
 * all of them act on the same set. Paths of copies and processes are compared through
 * IsSameProgramPath, which accepts equal text, the same file, or the same name in the same folder.
 */
#include "setup/uUnInstall.h"

#include <stdexcept>

#include "common/AsciiCase.h"
#include "common/DataFolderChoice.h"
#include "common/DecimalText.h"
#include "common/Paths.h"
#include "common/TextUtf8.h"
#include "common/uPublicConfig.h"
#include "common/uPublicUnit.h"
#include "platform/IClock.h"
#include "platform/ICommandLine.h"
#include "platform/IDialogs.h"
#include "platform/IFileSystem.h"
#include "platform/IKnownFolders.h"
#include "platform/IProcesses.h"
#include "platform/IShortcuts.h"
#include "platform/ISystemRegistry.h"
#include "setup/uAutoRun.h"
#include "setup/uInstall.h"

namespace {

// The second button, Cancel, is the default, so pressing Enter does not go ahead. Only OK gives
// true.
bool Confirm(const TPorts& ports, const wchar_t* text)
{
    TMessageBoxParams box;
    box.Caption = UninstallCaption;
    box.Text = text;
    box.Buttons = TMsgButtons::OkCancel;
    box.Icon = TMsgIcon::Question;
    box.DefaultButton = 2;
    return ports.Dialogs->ShowMessageBox(box) == TMsgResult::Ok;
}

bool IsDotEntry(const TDirEntry& entry)
{
    return entry.Name == L"." || entry.Name == L"..";
}

// Deletes each shortcut file at the top level of folder whose target is the
// installed copy; unpins it first when asked.
void RemoveProgramShortcuts(const TPorts& ports, const std::wstring& folder, bool unpin)
{
    // An unresolved folder comes back empty and is skipped rather than listing the current folder.
    if (folder.empty())
        return;
    // The copies are read once, before the loop, and checked against each shortcut's stored
    // target.
    const std::vector<std::wstring> copies = ProgramCopyPaths(ports);
    auto isCopy = [&](const std::wstring& target) {
        for (const auto& copy : copies)
            if (IsSameProgramPath(ports, target, copy))
                return true;
        return false;
    };
    // Only files with the shortcut extension at the top level are looked at; subfolders are not
    // entered.
    for (const auto& entry : ports.Files->List(folder, std::wstring(L"*") + ShortcutExtension)) {
        if (entry.IsDirectory)
            continue;
        const std::wstring file = folder + entry.Name;
        const std::wstring target = ResolveShortcutTarget(ports, file);
        // A shortcut is deleted only when its stored target still exists and is one of the copies.
        // Shortcuts to other programs, or to a file already gone, stay.
        if (target.empty() || !ports.Files->FileExists(target) || !isCopy(target))
            continue;
        // Only the desktop pass asks for unpinning.
        if (unpin)
            UnpinFromTaskbar(ports, file);
        ports.Files->RemoveFile(file);
    }
}

bool SameNameText(const std::wstring& a, const std::wstring& b)
{
    return BackendFacts.NamesIgnoreCase ? AsciiSameText(a, b) : a == b;
}

// Whether path itself (not what it may point to) is a link or reparse point.
bool IsLinkItself(const TPorts& ports, const std::wstring& path)
{
    // The parent folder is listed with the name as pattern, and the entry's IsLink describes the
    // path itself, not what it points to. The exact-name check drops other entries the pattern may
    // match. A path that is not listed counts as no link.
    const std::wstring name = ExtractFileName(path);
    for (const auto& entry : ports.Files->List(ExtractFileDir(path), name))
        if (entry.Name == name)
            return entry.IsLink;
    return false;
}

// Removes a link without touching its target: a file link is deleted, a
// folder link or junction is removed as an (empty) folder.
void RemoveLink(const TPorts& ports, const std::wstring& path)
{
    // A folder link or junction cannot be deleted as a file, so it is then removed as an empty
    // folder, which leaves its target alone.
    if (!ports.Files->RemoveFile(path))
        ports.Files->RemoveEmptyDirectory(path);
}

// Characters that keep their meaning inside double quotes in a batch file.
std::wstring BatchQuoted(const std::wstring& path)
{
    // Each percent sign is doubled so the batch file reads it as a literal one: C:\a%b becomes
    // "C:\a%%b".
    std::wstring out = L"\"";
    for (wchar_t c : path) {
        out.push_back(c);
        if (c == L'%')
            out.push_back(L'%');
    }
    return out + L"\"";
}

// Inside single quotes nothing expands; a quote ends the string, so it becomes '\'' and it's
// becomes 'it'\''s'.
std::wstring ShellQuoted(const std::wstring& path)
{
    std::wstring out = L"'";
    for (wchar_t c : path) {
        if (c == L'\'')
            out += L"'\\''";
        else
            out.push_back(c);
    }
    return out + L"'";
}

} // namespace

std::wstring ProgramFileName(const TPorts& ports)
{
    return ExtractFileName(ports.CommandLine->ExecutablePath());
}

// An empty path never matches.
bool IsSameProgramPath(const TPorts& ports, const std::wstring& a, const std::wstring& b)
{
    if (a.empty() || b.empty())
        return false;
    // Text equality is checked first, then file identity.
    if (SameNameText(a, b) || ports.Files->IsSameFile(a, b))
        return true;
    // A file replaced or deleted while its process ran is no longer the same
    // file, but still the same name in the same folder.
    return SameNameText(ExtractFileName(a), ExtractFileName(b)) &&
           ports.Files->IsSameFile(ExtractFileDir(a), ExtractFileDir(b));
}

// At most two paths: the copy in the machine folder and the one in the user folder, the second
// left out when it equals the first.
std::vector<std::wstring> ProgramCopyPaths(const TPorts& ports)
{
    std::vector<std::wstring> paths;
    for (const std::wstring& folder : {GetMachineDataDir(ports), UserDataDirPath(ports)})
        if (!folder.empty() && (paths.empty() || paths.front() != folder + InstalledExeName))
            paths.push_back(folder + InstalledExeName);
    return paths;
}

// The machine folder counts only when MayRemoveMachineDataDir allows it. The user folder counts
// only when it exists, differs from the machine folder and is not itself a link, so a linked
// folder is never followed.
std::vector<std::wstring> UninstallDataDirs(const TPorts& ports)
{
    std::vector<std::wstring> folders;
    const std::wstring machine = GetMachineDataDir(ports);
    if (!machine.empty() && MayRemoveMachineDataDir(ports, machine))
        folders.push_back(machine);
    const std::wstring user = UserDataDirPath(ports);
    if (!user.empty() && user != machine && ports.Files->DirectoryExists(user) &&
        !IsLinkItself(ports, ExcludeTrailingDelimiter(user)))
        folders.push_back(user);
    return folders;
}

// The running file is added to the installed copies, so another process started from this same
// file is found as well.
std::vector<std::wstring> ProgramImagePaths(const TPorts& ports)
{
    std::vector<std::wstring> paths;
    for (const auto& folder : UninstallDataDirs(ports))
        paths.push_back(folder + InstalledExeName);
    if (std::wstring running = ports.CommandLine->ExecutablePath(); !running.empty())
        paths.push_back(std::move(running));
    return paths;
}

// Returns the first other process whose image matches. Processes with id 0 and this process are
// skipped. A failed snapshot gives nothing, which callers take as no other copy running.
std::optional<std::uint32_t> FindOtherInstance(const TPorts& ports, const std::vector<std::wstring>& images)
{
    const auto snapshot = ports.Processes->Snapshot();
    if (!snapshot)
        return std::nullopt;
    const std::uint32_t self = ports.Processes->CurrentProcessId();
    for (const auto& process : *snapshot) {
        if (process.Id == self || process.Id == 0)
            continue;
        for (const auto& image : images)
            if (IsSameProgramPath(ports, process.ExePath, image))
                return process.Id;
    }
    return std::nullopt;
}

void TerminateOtherInstance(const TPorts& ports, const std::vector<std::wstring>& images)
{
    const auto id = FindOtherInstance(ports, images);
    // The lookup runs again here, and neither id 0 nor this process is ever terminated.
    if (id && *id != 0 && *id != ports.Processes->CurrentProcessId())
        ports.Processes->Terminate(*id, 0);
}

// The target path stored in the shortcut, read without resolving: resolving
// searches the disk and the network for a broken link's target and opens the
// target (which downloads a file kept only in the cloud), for every shortcut on
// the desktop and in the start menu. Which program a link starts is decided by
// the path it holds; a link whose stored target is gone stays.
std::wstring ResolveShortcutTarget(const TPorts& ports, const std::wstring& shortcutFile)
{
    return ports.Shortcuts->Read(shortcutFile).Target;
}

void UnpinFromTaskbar(const TPorts& ports, const std::wstring& shortcutFile)
{
    ports.Shortcuts->Unpin(shortcutFile);
}

void RemoveDesktopShortcuts(const TPorts& ports)
{
    RemoveProgramShortcuts(ports, GetDesktopDir(ports), true);
}

// The program's own menu folder is deleted whole. The programs group is removed only when nothing
// else is left in it, so a group shared with other entries stays.
void RemoveMenuShortcuts(const TPorts& ports)
{
    RemoveProgramShortcuts(ports, GetStartMenuDir(ports), false);
    const std::wstring group = GetProgramsGroupDir(ports);
    if (group.empty())
        return;
    const std::wstring programFolder = ExcludeTrailingDelimiter(GetProgramMenuDir(group));
    if (ports.Files->DirectoryExists(programFolder))
        DeleteFolderTree(ports, programFolder);
    if (IsFolderEmpty(ports, ExcludeTrailingDelimiter(group)))
        DeleteFolderTree(ports, ExcludeTrailingDelimiter(group));
}

// The "." and ".." entries do not count, so a folder holding only them is empty.
bool IsFolderEmpty(const TPorts& ports, const std::wstring& folder)
{
    for (const auto& entry : ports.Files->List(ExcludeTrailingDelimiter(folder), L"*"))
        if (!IsDotEntry(entry))
            return false;
    return true;
}

// The folder itself stays. Links are removed as links, so what they point to is never emptied.
// Subfolders go through DeleteFolderTree, which calls back here for their contents.
void RemoveFolderContents(const TPorts& ports, const std::wstring& folder)
{
    const std::wstring dir = ExcludeTrailingDelimiter(folder);
    if (dir.empty())
        return;
    for (const auto& entry : ports.Files->List(dir, L"*")) {
        if (IsDotEntry(entry))
            continue;
        const std::wstring path = dir + PathDelim + entry.Name;
        if (entry.IsLink)
            RemoveLink(ports, path);
        else if (entry.IsDirectory)
            DeleteFolderTree(ports, path);
        else
            ports.Files->RemoveFile(path);
    }
}

// When folder is a link, only the link goes. Otherwise the folder is removed only if emptying it
// left nothing behind; a file that could not be deleted keeps the folder.
void DeleteFolderTree(const TPorts& ports, const std::wstring& folder)
{
    const std::wstring dir = ExcludeTrailingDelimiter(folder);
    if (dir.empty())
        return;
    if (IsLinkItself(ports, dir)) {
        RemoveLink(ports, dir);
        return;
    }
    RemoveFolderContents(ports, dir);
    if (IsFolderEmpty(ports, dir))
        ports.Files->RemoveEmptyDirectory(dir);
}

// Also removes the start-at-logon value named after the product and the uninstall entry.
void RemoveRegistryEntries(const TPorts& ports)
{
    RemoveAutoRun(ports, ProductTitle);
    ports.Registry->RemoveUninstallEntry(ProductTitle);
    // The embedded browser's emulation setting is kept per executable name:
    // the installed copy's and that of the file running now.
    const std::wstring programName = ProgramFileName(ports);
    ports.Registry->RemoveBrowserEmulationValue(InstalledExeName);
    // A running file that differs from the installed name only in ASCII letter case shares its
    // value, which was already removed.
    if (!AsciiSameText(programName, InstalledExeName))
        ports.Registry->RemoveBrowserEmulationValue(programName);
}

void DeleteSettingsFile(const TPorts& ports)
{
    for (const auto& folder : UninstallDataDirs(ports))
        if (ports.Files->FileExists(folder + SettingsFileName))
            ports.Files->RemoveFile(folder + SettingsFileName);
}

void DeleteDiagnosticsLog(const TPorts& ports)
{
    for (const auto& folder : UninstallDataDirs(ports))
        ports.Log->RemoveFrom(folder);
}

// A data folder that is itself a link is skipped, so nothing behind it is emptied.
void RemoveDataFolderContents(const TPorts& ports)
{
    for (const auto& folder : UninstallDataDirs(ports))
        if (!IsLinkItself(ports, ExcludeTrailingDelimiter(folder)))
            RemoveFolderContents(ports, folder);
}

// The script loops, deleting the executable and pausing about a second between tries with two
// pings to the local host. It stops when the file is gone or after RemovalScriptTries tries. Then
// it removes the data folder, which succeeds only when it is empty, and finally deletes itself
// through %0.
std::wstring BuildBatchRemovalScript(const std::wstring& installedExe, const std::wstring& dataDir)
{
    const std::wstring exe = BatchQuoted(installedExe);
    // "del" given a folder empties it: a folder (or a link to one) under the
    // copy's name ends the retries instead.
    const std::wstring lines[] = {
        L"@echo off",
        L"set /a tries=0",
        L":try",
        L"if exist " + BatchQuoted(installedExe + L"\\*") + L" goto done",
        L"del /q /f " + exe,
        L"set /a tries+=1",
        L"if %tries% geq " + DecimalText(RemovalScriptTries) + L" goto done",
        L"if exist " + exe + L" ping -n 2 127.0.0.1 >nul",
        L"if exist " + exe + L" goto try",
        L":done",
        L"rmdir " + BatchQuoted(dataDir),
        L"del %0",
    };
    std::wstring text;
    for (const auto& line : lines)
        text += line + L"\r\n";
    return text;
}

// Same loop as the batch form. It stops when neither a file nor a dangling link remains, after
// RemovalScriptTries tries, or when a folder has that name. The rmdir error is silenced, and the
// script then deletes itself.
std::wstring BuildShellRemovalScript(const std::wstring& installedExe, const std::wstring& dataDir)
{
    const std::wstring exe = ShellQuoted(installedExe);
    const std::wstring lines[] = {
        L"#!/bin/sh",
        L"tries=0",
        L"while :; do",
        L"  [ -d " + exe + L" ] && break",
        L"  rm -f -- " + exe,
        L"  [ -e " + exe + L" ] || [ -L " + exe + L" ] || break",
        L"  tries=$((tries + 1))",
        L"  [ \"$tries\" -ge " + DecimalText(RemovalScriptTries) + L" ] && break",
        L"  sleep 1",
        L"done",
        L"rmdir -- " + ShellQuoted(dataDir) + L" 2>/dev/null",
        L"rm -f -- \"$0\"",
    };
    std::wstring text;
    for (const auto& line : lines)
        text += line + L"\n";
    return text;
}

// Empty only for a form value outside the two handled.
std::wstring BuildRemovalScript(const std::wstring& installedExe, const std::wstring& dataDir)
{
    switch (BackendFacts.RemovalScriptForm) {
    case TRemovalScriptForm::Batch:
        return BuildBatchRemovalScript(installedExe, dataDir);
    case TRemovalScriptForm::Shell:
        return BuildShellRemovalScript(installedExe, dataDir);
    }
    return {};
}

// Writes one script per uninstall data folder into the private temp folder. For example, a name
// "x.cmd" gives stem "x" and extension ".cmd"; a name without a dot keeps the whole name as stem
// with no extension.
std::vector<std::wstring> WriteRemovalScripts(const TPorts& ports)
{
    std::vector<std::wstring> scripts;
    const std::wstring folder = ports.Folders->PrivateTempDir();
    const std::wstring name = RemovalScriptName;
    const std::size_t dot = name.rfind(L'.');
    const std::wstring stem = name.substr(0, dot);
    const std::wstring extension = dot == std::wstring::npos ? std::wstring() : name.substr(dot);
    for (const auto& dataDir : UninstallDataDirs(ports)) {
        const std::wstring text = BuildRemovalScript(dataDir + InstalledExeName, ExcludeTrailingDelimiter(dataDir));
        const std::wstring script =
            folder.empty() ? std::wstring()
                           : ports.Files->WriteNewFile(folder, stem, extension, ports.Processes->EncodeScript(text));
        // All or none: a missing temp folder or a failed write removes the scripts already written
        // and throws.
        if (script.empty()) {
            for (const auto& written : scripts)
                ports.Files->RemoveFile(written);
            throw std::runtime_error("The removal script cannot be written in " + ToUtf8(folder));
        }
        scripts.push_back(script);
    }
    return scripts;
}

void StartRemovalScripts(const TPorts& ports, const std::vector<std::wstring>& scripts)
{
    // Each script is started hidden and at idle priority.
    for (const auto& script : scripts)
        ports.Processes->StartScript(script, StartHidden | StartIdlePriority);
}

// Returns false, with nothing changed, when the user cancels either box. An error while writing
// the scripts propagates to the caller.
bool RunUninstall(const TPorts& ports)
{
    if (!Confirm(ports, ConfirmUninstallText))
        return false;
    const std::vector<std::wstring> images = ProgramImagePaths(ports);
    const bool othersRun = FindOtherInstance(ports, images).has_value();
    if (othersRun && !Confirm(ports, RunningCopyText))
        return false;
    // The scripts are written before anything is ended or removed: when they
    // cannot be, the uninstall stops with everything still in place.
    const std::vector<std::wstring> scripts = WriteRemovalScripts(ports);
    if (othersRun) {
        // Ending copies is tried at most MaxTerminateAttempts times. Before each try the process
        // list is read again, and each try is followed by a pause of TerminatePause.
        for (int attempt = 0; attempt < MaxTerminateAttempts && FindOtherInstance(ports, images); ++attempt) {
            TerminateOtherInstance(ports, images);
            ports.Clock->Sleep(TerminatePause);
        }
    }
    // Shortcuts and registry values go before files, so nothing is left pointing at a removed
    // program.
    RemoveDesktopShortcuts(ports);
    RemoveMenuShortcuts(ports);
    RemoveRegistryEntries(ports);
    DeleteSettingsFile(ports);
    DeleteDiagnosticsLog(ports);
    RemoveDataFolderContents(ports);
    // Started last, when the folders hold only what could not be removed, such as an executable
    // still running, which the scripts' retries wait for.
    StartRemovalScripts(ports, scripts);
    return true;
}
