/*
 * Tests auto-run registration against the real per-user store. AddAutoRun writes the quoted
 * installed executable followed by "/autorun" and never overwrites a value that is already there;
 * RemoveAutoRun clears it. A switch-off made by the user makes IsAutoRunRegistered false while the
 * value stays, and a later AddAutoRun switches it back on. On Windows the switch is the
 * StartupApproved binary value; elsewhere it is the X-GNOME-Autostart-enabled line of a .desktop
 * file under the autostart folder. Each test starts and ends by removing its entry, so a run
 * leaves nothing behind.
 */
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "SystemFixture.h"
#include "common/CommandLine.h"
#include "common/TextUtf8.h"
#include "common/uPublicUnit.h"
#include "platform/IAutoRunStore.h"
#include "setup/uAutoRun.h"

namespace {

using TAutoRun = TSystemFixture;

// A name of its own so that the test never touches a real registration.
const std::wstring TestName = L"ZenqoVarkonBackendTest";

TEST_F(TAutoRun, AddTestRemoveOnTheRealStore)
{
    // Clears any value left by an earlier failed run, so the first expectation checks a known
    // state.
    RemoveAutoRun(Ports, TestName);
    EXPECT_FALSE(IsAutoRunRegistered(Ports, TestName)); // also creates the store when missing

    AddAutoRun(Ports, TestName, L"ignored");
    EXPECT_TRUE(IsAutoRunRegistered(Ports, TestName));
    const std::wstring data = Ports.AutoRun->ReadValue(TestName);
    EXPECT_EQ(data, L"\"" + GetInstalledExePath(Ports) + L"\" /autorun");
    // A start with that command line has "/autorun" as its first argument.
    std::vector<std::wstring> args = SplitCommandLine(data);
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0], GetInstalledExePath(Ports));
    // The program path is dropped, so IsAutoRunStart gets only the arguments after it.
    args.erase(args.begin());
    EXPECT_TRUE(IsAutoRunStart(args));

    // An existing value keeps its data, whatever it is.
    const std::wstring older = L"\"" + Scratch() + L"old dir" + PathDelim + L"a$b`c\\d%e.exe\" /autorun";
    // The value is deleted first, so WriteValue stores exactly this text.
    ASSERT_TRUE(Ports.AutoRun->DeleteValue(TestName));
    Ports.AutoRun->WriteValue(TestName, older);
    EXPECT_EQ(Ports.AutoRun->ReadValue(TestName), older);
    // A second AddAutoRun with a different last argument still leaves the older data in place.
    AddAutoRun(Ports, TestName, TestName);
    EXPECT_EQ(Ports.AutoRun->ReadValue(TestName), older);

    RemoveAutoRun(Ports, TestName);
    EXPECT_FALSE(IsAutoRunRegistered(Ports, TestName));
    EXPECT_FALSE(Ports.AutoRun->ValueExists(TestName));
}

#ifdef _WIN32
// Task Manager's switch: a binary value beside the Run key, named like it.
void SetApproved(const std::wstring& name, std::initializer_list<BYTE> head)
{
    const wchar_t* path = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The head is padded with zeros to 12 bytes. For example, {0x02} becomes 0x02 followed by
    // eleven zeros, which is the form expected later in the test.
    std::vector<BYTE> bytes(12, 0);
    std::copy(head.begin(), head.end(), bytes.begin());
    EXPECT_EQ(RegSetValueExW(key, name.c_str(), 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

std::vector<BYTE> Approved(const std::wstring& name)
{
    const wchar_t* path = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
    std::vector<BYTE> bytes(64, 0);
    DWORD size = static_cast<DWORD>(bytes.size());
    // size is both in and out: it starts at the 64-byte capacity and holds the returned length
    // after the call. On failure the empty vector makes the comparison fail instead of the read.
    if (RegGetValueW(HKEY_CURRENT_USER, path, name.c_str(), RRF_RT_REG_BINARY, nullptr, bytes.data(), &size) !=
        ERROR_SUCCESS)
        return {};
    bytes.resize(size);
    return bytes;
}

void SwitchOffByUser(const std::wstring& name)
{
    // The first byte is odd, so the entry counts as off. The nonzero later bytes let the test see
    // that switching on rewrites the whole value to zeros.
    SetApproved(name, {0x03, 0, 0, 0, 0x10, 0x20, 0x30, 0x40});
}
#else
// A desktop's startup-applications setting switches an entry off in the entry.
void SwitchOffByUser(const std::wstring& name)
{
    const std::string file = ToUtf8(name);
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string home = config ? config : std::string(std::getenv("HOME")) + "/.config";
    const std::string path = home + "/autostart/" + file + ".desktop";
    std::string entry;
    {
        std::ifstream in(path, std::ios::binary);
        entry.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string on = "X-GNOME-Autostart-enabled=true";
    // Rewrites an existing "true" line in place. Without one, a "false" line is appended.
    const std::size_t at = entry.find(on);
    if (at == std::string::npos)
        entry += "X-GNOME-Autostart-enabled=false\n";
    else
        entry.replace(at, on.size(), "X-GNOME-Autostart-enabled=false");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << entry;
}
#endif

TEST_F(TAutoRun, TheUsersSwitchOffIsReadAndUndoneBySwitchingOnAgain)
{
    RemoveAutoRun(Ports, TestName);
    AddAutoRun(Ports, TestName, TestName);
    ASSERT_TRUE(IsAutoRunRegistered(Ports, TestName));
    const std::wstring data = Ports.AutoRun->ReadValue(TestName);

    SwitchOffByUser(TestName);
    // Only the switch changes: the value itself stays.
    EXPECT_TRUE(Ports.AutoRun->ValueExists(TestName));
    EXPECT_FALSE(IsAutoRunRegistered(Ports, TestName));

    AddAutoRun(Ports, TestName, TestName);
    EXPECT_TRUE(IsAutoRunRegistered(Ports, TestName));
    EXPECT_FALSE(Ports.AutoRun->IsSwitchedOffByUser(TestName));
    // Switching back on leaves the command line exactly as it was first written.
    EXPECT_EQ(Ports.AutoRun->ReadValue(TestName), data);
#ifdef _WIN32
    // The form Task Manager writes for an entry that is on.
    EXPECT_EQ(Approved(TestName), std::vector<BYTE>({0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The forms Windows uses: even first byte on, odd off.
    for (const BYTE head : {0x02, 0x06, 0x03, 0x07}) {
        SCOPED_TRACE(head);
        SetApproved(TestName, {head});
        EXPECT_EQ(IsAutoRunRegistered(Ports, TestName), (head & 1) == 0);
    }
    // Leaves the entry switched on, so the removal below starts from a registered state.
    SetApproved(TestName, {0x02});
#endif
    RemoveAutoRun(Ports, TestName);
    EXPECT_FALSE(IsAutoRunRegistered(Ports, TestName));
}

#ifndef _WIN32
TEST_F(TAutoRun, LinuxEntryIsAnAutostartDesktopFile)
{
    // The fixture's home lies inside Scratch(), as the expected executable path below shows.
    const std::wstring dir = Scratch() + L"home/.config/autostart";
    EXPECT_FALSE(Ports.Files->DirectoryExists(dir));
    EXPECT_FALSE(IsAutoRunRegistered(Ports, L"ZenqoVarkon"));
    // Merely asking whether an entry is registered creates the empty autostart folder.
    EXPECT_TRUE(Ports.Files->DirectoryExists(dir)); // created, empty

    // With an empty first argument, the entry is still written as ZenqoVarkon.desktop, as the read
    // below checks.
    AddAutoRun(Ports, L"", L"ZenqoVarkon");
    const std::string entry = ReadBytes(dir + L"/ZenqoVarkon.desktop");
    const std::string exe = std::string(Scratch().begin(), Scratch().end()) + "home/.local/share/Zenqo/vk/vk";
    EXPECT_NE(entry.find("[Desktop Entry]\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nExec=\"" + exe + "\" /autorun\n"), std::string::npos) << entry;

    // Names that are not plain file names are never registered.
    for (const std::wstring name : {L"../escape", L"a/b", L".."}) {
        EXPECT_FALSE(IsAutoRunRegistered(Ports, name));
        EXPECT_ANY_THROW(Ports.AutoRun->WriteValue(name, L"\"x\" /autorun"));
    }
    RemoveAutoRun(Ports, L"ZenqoVarkon");
    EXPECT_FALSE(Ports.Files->FileExists(dir + L"/ZenqoVarkon.desktop"));
}
#endif

} // namespace
