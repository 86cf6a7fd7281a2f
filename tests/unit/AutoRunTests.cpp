#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/CommandLine.h"
#include "common/Paths.h"
#include "common/uPublicUnit.h"
#include "fakes/FakeAutoRunStore.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeKnownFolders.h"
#include "setup/uAutoRun.h"

namespace {

const std::wstring D(1, PathDelim);

struct TAutoRunFixture : ::testing::Test {
    TFakeKnownFolders Folders;
    TFakeFileSystem Files;
    TFakeAutoRunStore Store;
    TPorts Ports;
    TAutoRunFixture()
    {
        Ports.Folders = &Folders;
        Ports.Files = &Files;
        Ports.AutoRun = &Store;
        Files.Directories = {D + L"pd"};
        Folders.Paths[TSpecialFolder::CommonAppData] = D + L"pd";
    }
};

TEST_F(TAutoRunFixture, AddTestRemove)
{
    const std::wstring exe = D + L"pd" + D + L"Zenqo" + D + L"vk" + D + InstalledExeName;
    EXPECT_FALSE(IsAutoRunRegistered(Ports, L"ZenqoVarkon"));
    AddAutoRun(Ports, L"", L"ZenqoVarkon"); // empty name: the application title
    ASSERT_EQ(Store.Values.count(L"ZenqoVarkon"), 1u);
    EXPECT_EQ(Store.Values[L"ZenqoVarkon"], L"\"" + exe + L"\" /autorun");
    EXPECT_TRUE(IsAutoRunRegistered(Ports, L"ZenqoVarkon"));

    // An existing value keeps its data.
    Store.Values[L"ZenqoVarkon"] = L"\"old.exe\" /autorun";
    AddAutoRun(Ports, L"ZenqoVarkon", L"ZenqoVarkon");
    EXPECT_EQ(Store.Values[L"ZenqoVarkon"], L"\"old.exe\" /autorun");

    RemoveAutoRun(Ports, L"ZenqoVarkon");
    EXPECT_FALSE(IsAutoRunRegistered(Ports, L"ZenqoVarkon"));
    RemoveAutoRun(Ports, L"ZenqoVarkon"); // nothing to remove: silent
}

TEST_F(TAutoRunFixture, StoreThatCannotOpenOrWrite)
{
    Store.CanOpen = false;
    AddAutoRun(Ports, L"ZenqoVarkon", L"ZenqoVarkon");
    EXPECT_TRUE(Store.Values.empty());
    EXPECT_FALSE(IsAutoRunRegistered(Ports, L"ZenqoVarkon"));

    Store.CanOpen = true;
    Store.WriteFails = true;
    EXPECT_THROW(AddAutoRun(Ports, L"ZenqoVarkon", L"ZenqoVarkon"), std::runtime_error);
}

// The user's own switch in the system's list of log-on programs: an entry
// switched off there counts as not registered, and switching it on from the
// menu undoes that switch and keeps the value's data.
TEST_F(TAutoRunFixture, TheUsersOwnSwitchOffCountsAndIsUndoneBySwitchingOn)
{
    struct TCase {
        const char* What;
        bool Value;
        bool SwitchedOff;
        bool Registered;
    };
    const TCase cases[] = {
        {"no value", false, false, false},
        {"value on", true, false, true},
        {"value switched off by the user", true, true, false},
        {"only a stale switch", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Store.Values.clear();
        Store.SwitchedOff.clear();
        if (c.Value)
            Store.Values[L"ZenqoVarkon"] = L"\"old.exe\" /autorun";
        if (c.SwitchedOff)
            Store.SwitchedOff.insert(L"ZenqoVarkon");
        EXPECT_EQ(IsAutoRunRegistered(Ports, L"ZenqoVarkon"), c.Registered);
        if (c.Registered)
            continue;
        // What the menu does for an entry that is not registered.
        AddAutoRun(Ports, L"ZenqoVarkon", L"ZenqoVarkon");
        EXPECT_TRUE(IsAutoRunRegistered(Ports, L"ZenqoVarkon"));
        EXPECT_TRUE(Store.SwitchedOff.empty());
        if (c.Value) {
            EXPECT_EQ(Store.Values[L"ZenqoVarkon"], L"\"old.exe\" /autorun");
        }
    }
}

} // namespace
