// The removal script run by the system's own interpreter over a data
// directory whose name holds the characters that quoting must survive.
#include <gtest/gtest.h>

#include "SetupSandbox.h"
#include "common/Paths.h"
#include "common/TextUtf8.h"
#include "platform/IFileSystem.h"
#include "setup/uUnInstall.h"

using namespace std::chrono_literals;

TEST(RemovalScript, DeletesExactlyTheCopyAndTheDataDirectoryThenItself)
{
    TSetupSandbox box;
#ifdef _WIN32
    const std::wstring odd = L"odd 100% & ^ ' $ (x) !";
#else
    const std::wstring odd = L"odd 100% & ^ ' $ (x) ! \" ` \\ $(x) 游戏";
#endif
    const std::wstring parent = box.Path(odd);
    const std::wstring dataDir = parent + PathDelim + L"vk";
    const std::wstring exe = dataDir + PathDelim + ExeName(L"vk");
    box.CopyWaitingProgram(exe);
    box.PutFile(dataDir + PathDelim + L"lander.ini", "[History]\r\n");
    box.PutFile(dataDir + PathDelim + L"sub" + PathDelim + L"file.txt", "x");
    // What a broken quoting would hit instead.
    const std::wstring keep[] = {
        parent + PathDelim + L"keep.txt",
        box.Path(L"odd") + PathDelim + L"keep.txt",
        box.Path(L"odd 100") + PathDelim + L"keep.txt",
    };
    for (const auto& file : keep)
        box.PutFile(file, "keep");

    const std::wstring script = box.Folders.TempDir() + RemovalScriptName;
    const std::wstring text = BuildRemovalScript(exe, dataDir);
    ASSERT_TRUE(box.Ports.Files->WriteAll(script, box.Ports.Processes->EncodeScript(text)));
    ASSERT_NE(box.Ports.Processes->StartScript(script, StartHidden | StartIdlePriority), 0u);

    EXPECT_TRUE(WaitUntil([&] { return !box.Exists(exe) && !box.Exists(dataDir) && !box.Exists(script); }, 60s))
        << "copy " << box.Exists(exe) << ", data directory " << box.Exists(dataDir) << ", script "
        << box.Exists(script);
    for (const auto& file : keep)
        EXPECT_TRUE(box.Exists(file)) << ToUtf8(file);
}
