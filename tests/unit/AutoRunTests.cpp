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
    AddAutoRun(Ports, L"", L"ZenqoVarkon");   // empty name: the application title
    ASSERT_EQ(Store.Values.count(L"ZenqoVarkon"), 1u);
    EXPECT_EQ(Store.Values[L"ZenqoVarkon"], L"\"" + exe + L"\" /autorun");
    EXPECT_TRUE(IsAutoRunRegistered(Ports, L"ZenqoVarkon"));

    // An existing value keeps its data.
    Store.Values[L"ZenqoVarkon"] = L"\"old.exe\" /autorun";
    AddAutoRun(Ports, L"ZenqoVarkon", L"ZenqoVarkon");
    EXPECT_EQ(Store.Values[L"ZenqoVarkon"], L"\"old.exe\" /autorun");

    RemoveAutoRun(Ports, L"ZenqoVarkon");
    EXPECT_FALSE(IsAutoRunRegistered(Ports, L"ZenqoVarkon"));
    RemoveAutoRun(Ports, L"ZenqoVarkon");   // nothing to remove: silent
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

} // namespace
