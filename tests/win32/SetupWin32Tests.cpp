// Windows specifics of install and uninstall: command-line quoting, shell
// links to paths outside the ANSI code page, and the registry entries the
// uninstaller removes.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include "backend/SetupSandbox.h"
#include "common/TextUtf8.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Processes.h"
#include "platform/win32/SystemRegistry.h"
#include "setup/uInstall.h"
#include "setup/uUnInstall.h"

namespace {

// Splits the line with the system's CommandLineToArgvW, so QuoteWinArgument is checked against the
// system's own parsing rather than the test's. The array is released with LocalFree, as that
// function requires.
std::vector<std::wstring> SplitLikeTheRuntime(const std::wstring& commandLine)
{
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(commandLine.c_str(), &count);
    std::vector<std::wstring> result(words, words + count);
    LocalFree(words);
    return result;
}

// Both paths are relative to their roots: uninstall entries under HKEY_LOCAL_MACHINE, emulation
// values under HKEY_CURRENT_USER.
constexpr const wchar_t* KUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr const wchar_t* KEmulationKey =
    L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";

// True when the key opens for reading. The returned handle object closes it again at once.
bool KeyExists(HKEY root, const std::wstring& path)
{
    return static_cast<bool>(OpenRegKey(root, path.c_str(), KEY_READ));
}

// The ASSERT_TRUE here only returns from this helper, not from the calling test. The value is
// written only when the key was created or opened.
void SetDword(HKEY root, const std::wstring& path, const wchar_t* name, DWORD value)
{
    const TRegKey key = CreateRegKey(root, path.c_str(), KEY_ALL_ACCESS);
    ASSERT_TRUE(key);
    RegSetValueExW(key.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

// RRF_RT_ANY accepts a value of any type, and the null buffers ask only whether it exists.
bool ValueExists(HKEY root, const std::wstring& path, const wchar_t* name)
{
    return RegGetValueW(root, path.c_str(), name, RRF_RT_ANY, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

} // namespace

TEST(WinProcessStart, EveryArgumentArrivesWhole)
{
    // Each entry is a case where the quoting rules differ: empty, blanks, tabs, inner quotes,
    // trailing backslashes, backslash runs before a quote, a lone quote and a leading double
    // backslash.
    const std::wstring arguments[] = {
        L"updateversion",
        L"",
        L"two words",
        L"tab\there",
        L"quote\"inside",
        L"ends with\\",
        L"back\\\\slashes\\\"quote",
        L"C:\\Program Files\\Zenqo\\",
        L"\"",
        L"\\\\server\\share",
    };
    for (const auto& argument : arguments) {
        // The program path comes first. Exactly two words means the argument neither split apart
        // nor vanished; an empty argument must still arrive as its own word.
        const auto words = SplitLikeTheRuntime(L"\"C:\\x\\vk.exe\" " + QuoteWinArgument(argument));
        ASSERT_EQ(words.size(), 2u) << ToUtf8(argument);
        EXPECT_EQ(words[1], argument);
    }
}

TEST(WinShortcuts, TargetsOutsideTheAnsiCodePageReadBackUnchanged)
{
    TSetupSandbox box;
    // The folder name has a space and characters outside the ANSI code page, so any narrow-string
    // step would change the path read back.
    const std::wstring target = box.Path(L"游戏 中心/vk.exe");
    box.PutFile(target, "x");
    const std::wstring link = box.Path(L"Desktop/卸载ZenqoVarkon.lnk");
    CreateShortcut(box.Ports, target, link, L"/uninst");
    EXPECT_EQ(box.Ports.Shortcuts->Resolve(link), target);
    const TShortcut read = box.Ports.Shortcuts->Read(link);
    EXPECT_EQ(read.Target, target);
    EXPECT_EQ(read.Arguments, L"/uninst");
    // The working folder is the target's own folder, with its trailing separator.
    EXPECT_EQ(read.WorkingFolder, box.Path(L"游戏 中心/"));
}

TEST(WinUninstall, RemovesTheUninstallKeyTreeAndTheBrowserEmulationValues)
{
    TSetupSandbox box;
    // The setup executable's file name is also an emulation value name, and that value is expected
    // to be removed below.
    box.CommandLine.Executable = box.Path(L"Downloads/ZenqoVarkon-setup.exe");
    const std::wstring entry = std::wstring(KUninstallKey) + L"\\ZenqoVarkon";
    const std::wstring other = std::wstring(KUninstallKey) + L"\\OtherProgram";
    // A nested subkey with a value shows that the whole tree goes, not only an empty key.
    SetDword(HKEY_LOCAL_MACHINE, entry + L"\\Sub\\Deeper", L"x", 1);
    // The neighbouring entry and other.exe's value are controls that must survive the removal.
    SetDword(HKEY_LOCAL_MACHINE, other, L"x", 1);
    SetDword(HKEY_CURRENT_USER, KEmulationKey, L"vk.exe", 11001);
    SetDword(HKEY_CURRENT_USER, KEmulationKey, L"ZenqoVarkon-setup.exe", 11001);
    SetDword(HKEY_CURRENT_USER, KEmulationKey, L"other.exe", 11001);

    RemoveRegistryEntries(box.Ports);

    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, entry));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, other));
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, KEmulationKey, L"vk.exe"));
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, KEmulationKey, L"ZenqoVarkon-setup.exe"));
    EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER, KEmulationKey, L"other.exe"));
    // Nothing left to remove: no error, nothing else touched.
    EXPECT_FALSE(box.Ports.Registry->RemoveUninstallEntry(L"ZenqoVarkon"));
    // The test writes to the real registry, so the controls it made are removed here.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, other.c_str());
    RegDeleteKeyValueW(HKEY_CURRENT_USER, KEmulationKey, L"other.exe");
}
