// Shortcuts, processes and system registrations in memory, for the install
// and uninstall steps.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/IProcesses.h"
#include "platform/IShortcuts.h"
#include "platform/ISystemRegistry.h"

class TFakeShortcuts final : public IShortcuts {
public:
    // Each shortcut file maps to the last shortcut written to it, and a rewrite replaces it.
    std::map<std::wstring, TShortcut> Written;
    void Write(const std::wstring& shortcutFile, const TShortcut& shortcut) override
    {
        Written[shortcutFile] = shortcut;
    }
    // For an unknown shortcut file, Read returns a default TShortcut, so Resolve gives that
    // default's Target.
    std::wstring Resolve(const std::wstring& shortcutFile) override { return Read(shortcutFile).Target; }
    TShortcut Read(const std::wstring& shortcutFile) override
    {
        const auto it = Written.find(shortcutFile);
        return it == Written.end() ? TShortcut{} : it->second;
    }
    // Unpinning does nothing and records nothing.
    void Unpin(const std::wstring&) override {}
};

// No other process runs; started scripts are recorded.
class TFakeProcesses final : public IProcesses {
public:
    std::vector<std::wstring> StartedScripts;
    std::uint32_t CurrentProcessId() const override { return 100; }
    // The snapshot is always an empty list, never nullopt, so only the fixed id 100 of the current
    // process exists.
    std::optional<std::vector<TProcessEntry>> Snapshot() const override { return std::vector<TProcessEntry>{}; }
    // Every wait reports an exit at once, Terminate always fails, and Start always returns 0.
    bool WaitForExit(std::uint32_t, std::chrono::milliseconds) override { return true; }
    bool Terminate(std::uint32_t, std::uint32_t) override { return false; }
    std::uint32_t Start(const TStartRequest&) override { return 0; }
    std::vector<std::uint8_t> EncodeScript(const std::wstring& text) const override
    {
        // Each wide character is narrowed to its low byte.
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }
    std::uint32_t StartScript(const std::wstring& scriptFile, unsigned) override
    {
        // The script file is recorded and the fixed id 200 returned; the second argument is
        // ignored.
        StartedScripts.push_back(scriptFile);
        return 200;
    }
};

class TFakeSystemRegistry final : public ISystemRegistry {
public:
    // Both removals always report failure.
    bool RemoveUninstallEntry(const std::wstring&) override { return false; }
    bool RemoveBrowserEmulationValue(const std::wstring&) override { return false; }
};
