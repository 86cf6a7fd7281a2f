#include <string>
#include <vector>

#include "SystemFixture.h"
#include "common/CommandLine.h"
#include "common/uPublicUnit.h"
#include "platform/IAutoRunStore.h"
#include "setup/uAutoRun.h"

namespace {

using TAutoRun = TSystemFixture;

// A name of its own so that the test never touches a real registration.
const std::wstring TestName = L"ZenqoVarkonBackendTest";

TEST_F(TAutoRun, AddTestRemoveOnTheRealStore)
{
    RemoveAutoRun(Ports, TestName);
    EXPECT_FALSE(IsAutoRunRegistered(Ports, TestName));   // also creates the store when missing

    AddAutoRun(Ports, TestName, L"ignored");
    EXPECT_TRUE(IsAutoRunRegistered(Ports, TestName));
    const std::wstring data = Ports.AutoRun->ReadValue(TestName);
    EXPECT_EQ(data, L"\"" + GetInstalledExePath(Ports) + L"\" /autorun");
    // A start with that command line has "/autorun" as its first argument.
    std::vector<std::wstring> args = SplitCommandLine(data);
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0], GetInstalledExePath(Ports));
    args.erase(args.begin());
    EXPECT_TRUE(IsAutoRunStart(args));

    // An existing value keeps its data, whatever it is.
    const std::wstring older = L"\"" + Scratch() + L"old dir" + PathDelim + L"a$b`c\\d%e.exe\" /autorun";
    ASSERT_TRUE(Ports.AutoRun->DeleteValue(TestName));
    Ports.AutoRun->WriteValue(TestName, older);
    EXPECT_EQ(Ports.AutoRun->ReadValue(TestName), older);
    AddAutoRun(Ports, TestName, TestName);
    EXPECT_EQ(Ports.AutoRun->ReadValue(TestName), older);

    RemoveAutoRun(Ports, TestName);
    EXPECT_FALSE(IsAutoRunRegistered(Ports, TestName));
    EXPECT_FALSE(Ports.AutoRun->ValueExists(TestName));
}

#ifndef _WIN32
TEST_F(TAutoRun, LinuxEntryIsAnAutostartDesktopFile)
{
    const std::wstring dir = Scratch() + L"home/.config/autostart";
    EXPECT_FALSE(Ports.Files->DirectoryExists(dir));
    EXPECT_FALSE(IsAutoRunRegistered(Ports, L"ZenqoVarkon"));
    EXPECT_TRUE(Ports.Files->DirectoryExists(dir));   // created, empty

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
