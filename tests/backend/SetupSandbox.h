// The real ports of this build's backend for the install and uninstall tests,
// with the special folders, the command line and the message boxes of a
// throw-away folder tree. The files, shortcuts, processes, registry and
// start-at-logon store are the real ones.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ICommandLine.h"
#include "platform/IDialogs.h"
#include "platform/IKnownFolders.h"
#include "platform/IShortcuts.h"
#include "platform/IProcesses.h"
#include "platform/IResources.h"
#include "platform/ISystemRegistry.h"
#include "platform/Ports.h"

class ISystemServices;

class TSandboxFolders final : public IKnownFolders {
public:
    std::wstring Root;    // ends with the delimiter
    std::wstring Private; // the private temporary folder when set, else the temporary folder
    std::wstring SpecialFolderPath(TSpecialFolder folder) const override;
    std::wstring TempDir() const override;
    std::wstring PrivateTempDir() const override { return Private.empty() ? TempDir() : Private; }
};

class TSandboxCommandLine final : public ICommandLine {
public:
    std::wstring Executable;
    std::wstring ExecutablePath() const override { return Executable; }
    std::vector<std::wstring> Arguments() const override { return {L"/uninst"}; }
};

// Answers message boxes from a queue (Cancel once it is empty) and keeps
// every box it was shown.
class TAnsweringDialogs final : public IDialogs {
public:
    std::deque<TMsgResult> Answers;
    std::vector<TMessageBoxParams> Shown;
    std::vector<std::wstring> Errors;
    TMsgResult ShowMessageBox(const TMessageBoxParams& params) override;
    void ShowMessage(const std::wstring& text) override { Errors.push_back(text); }
    void ShowError(const std::wstring& text) override { Errors.push_back(text); }
};

class TSetupSandbox {
public:
    TSetupSandbox();
    ~TSetupSandbox();
    TSetupSandbox(const TSetupSandbox&) = delete;
    TSetupSandbox& operator=(const TSetupSandbox&) = delete;

    // Root + a relative path written with '/' (turned into the platform's delimiter).
    std::wstring Path(const std::wstring& relative) const;
    // A new file with some text in it (folders created as needed).
    void PutFile(const std::wstring& path, const std::string& content);
    bool Exists(const std::wstring& path) const;
    std::optional<std::vector<std::uint8_t>> Content(const std::wstring& path) const;
    // Puts a copy of the waiting program at path (folders created as needed).
    void CopyWaitingProgram(const std::wstring& path);
    // Starts a copy of the waiting program; returns its id (0 on failure).
    std::uint32_t StartWaiting(const std::wstring& program, int seconds);
    bool IsRunning(std::uint32_t id) const;

    TPorts Ports;
    TSandboxFolders Folders;
    TSandboxCommandLine CommandLine;
    TAnsweringDialogs Dialogs;
    std::wstring Downloaded;    // the "downloaded" program: a copy of the waiting program
    std::wstring OwnExecutable; // the test program's own path

private:
    std::unique_ptr<ISystemServices> FSystem;
    std::unique_ptr<IShortcuts> FShortcuts;
    std::unique_ptr<IProcesses> FProcesses;
    std::unique_ptr<ISystemRegistry> FRegistry;
    std::unique_ptr<IResources> FResources;
    std::optional<std::string> FOldConfigHome;
};

// The waiting program built beside the tests.
std::wstring WaitingProgramPath();
// The executable file name of this platform for a base name ("vk" -> "vk.exe").
std::wstring ExeName(const std::wstring& base);
// Polls every 100 ms until done() or the limit passes; the final answer of done().
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
