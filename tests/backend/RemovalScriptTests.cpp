// The removal script run by the system's own interpreter over a data
// directory whose name holds the characters that quoting must survive.
#include <gtest/gtest.h>

#include "SetupSandbox.h"
#include "common/Paths.h"
#include "common/TextUtf8.h"
#include "platform/IFileSystem.h"
#include "setup/uUnInstall.h"

using namespace std::chrono_literals;

// The script deletes the one named file and then the folder only when it is
// empty: whatever else is in the folder stays (the uninstaller removed what
// it could before, links as links), since nothing is removed recursively.
TEST(RemovalScript, DeletesTheNamedCopyThenTheEmptyFolderThenItself)
{
#ifdef _WIN32
    const std::wstring odd = L"odd 100% & ^ ' $ (x) !";
#else
    const std::wstring odd = L"odd 100% & ^ ' $ (x) ! \" ` \\ $(x) 游戏";
#endif
    for (const bool somethingElseStays : {false, true}) {
        SCOPED_TRACE(somethingElseStays ? "another file in the folder" : "only the copy in the folder");
        TSetupSandbox box;
        const std::wstring parent = box.Path(odd);
        const std::wstring dataDir = parent + PathDelim + L"vk";
        const std::wstring exe = dataDir + PathDelim + ExeName(L"vk");
        box.CopyWaitingProgram(exe);
        const std::wstring other = dataDir + PathDelim + L"sub" + PathDelim + L"file.txt";
        if (somethingElseStays)
            box.PutFile(other, "x");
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

        EXPECT_TRUE(WaitUntil([&] { return !box.Exists(exe) && !box.Exists(script); }, 60s))
            << "copy " << box.Exists(exe) << ", script " << box.Exists(script);
        EXPECT_TRUE(WaitUntil([&] { return box.Exists(dataDir) == somethingElseStays; }, 10s));
        EXPECT_EQ(box.Exists(other), somethingElseStays);
        for (const auto& file : keep)
            EXPECT_TRUE(box.Exists(file)) << ToUtf8(file);
    }
}
