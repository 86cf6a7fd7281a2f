// Shortcut files of this build (.lnk on Windows, .desktop on Linux) are left
// untouched by a start when they already say what the install writes, and
// rewritten when they are missing or say something else.
#include <gtest/gtest.h>

#include <filesystem>

#include "SetupSandbox.h"
#include "common/Paths.h"
#include "common/TextUtf8.h"
#include "common/uPublicConfig.h"
#include "common/uPublicUnit.h"
#include "platform/IFileSystem.h"
#include "setup/uInstall.h"

namespace {

namespace fs = std::filesystem;

// Hands std::filesystem the wide path as it is on Windows and as UTF-8 bytes elsewhere, so both
// tests can set and read time stamps on the files the ports wrote.
fs::path NativePath(const std::wstring& path)
{
#ifdef _WIN32
    return fs::path(path);
#else
    return fs::path(ToUtf8(path));
#endif
}

// The five shortcut files a start writes: the uninstall shortcut in the per-machine data folder,
// the desktop and Start menu links, and the launch and uninstall links in the product's own group
// under Programs.
std::vector<std::wstring> ShortcutFiles(const TSetupSandbox& box)
{
    const std::wstring link = std::wstring(ProductTitle) + ShortcutExtension;
    const std::wstring group =
        box.Path(L"StartMenu/Programs/") + ProgramsGroupName + PathDelim + ProductTitle + PathDelim;
    return {box.Path(L"ProgramData/Zenqo/vk/") + UninstallShortcutName, box.Path(L"Desktop/") + link,
            box.Path(L"StartMenu/") + link, group + link, group + UninstallWord + link};
}

// Equal content alone cannot show that a file was left alone, because an identical rewrite would
// leave the same bytes, so each file's time stamp is also moved back and compared.
TEST(ShortcutUpkeep, ASecondStartLeavesEveryShortcutFileAsItWas)
{
    TSetupSandbox box;
    ASSERT_TRUE(InstallOnStart(box.Ports));
    // An old time stamp, so that any rewrite shows whatever the clock's grain.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    // Filled in the order ShortcutFiles returns, so index i in the check loop refers to the same
    // file in both vectors.
    std::vector<std::optional<std::vector<std::uint8_t>>> before;
    std::vector<fs::file_time_type> stamps;
    for (const auto& file : ShortcutFiles(box)) {
        SCOPED_TRACE(ToUtf8(file));
        ASSERT_TRUE(box.Exists(file));
        fs::last_write_time(NativePath(file), old);
        // As the file system keeps it (Windows in steps of 100 ns).
        stamps.push_back(fs::last_write_time(NativePath(file)));
        before.push_back(box.Content(file));
    }

    ASSERT_TRUE(InstallOnStart(box.Ports));

    const auto files = ShortcutFiles(box);
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(ToUtf8(files[i]));
        EXPECT_EQ(box.Content(files[i]), before[i]);
        // An exact match is required: any write by the second start would move the stamp from
        // about 400 days ago to now.
        EXPECT_TRUE(fs::last_write_time(NativePath(files[i])) == stamps[i]) << "rewritten";
    }
}

TEST(ShortcutUpkeep, AStartRewritesAShortcutThatIsMissingOrSaysSomethingElse)
{
    TSetupSandbox box;
    ASSERT_TRUE(InstallOnStart(box.Ports));
    const std::wstring exe = box.Path(L"ProgramData/Zenqo/vk/") + InstalledExeName;
    const std::wstring desktop = box.Path(L"Desktop/") + ProductTitle + ShortcutExtension;
    const TShortcut written = box.Ports.Shortcuts->Read(desktop);
    ASSERT_EQ(written.Target, exe);

    // Each case changes one field of what the install wrote, and the start must put that field
    // back.
    struct TCase {
        const char* What;
        TShortcut Stored;
    };
    TShortcut otherArguments = written;
    otherArguments.Arguments = L"/autorun";
    TShortcut otherFolder = written;
    otherFolder.WorkingFolder = box.Path(L"Downloads/");
    TShortcut otherTarget = written;
    otherTarget.Target = box.Downloaded;
    const TCase cases[] = {
        {"other arguments", otherArguments}, {"other working folder", otherFolder}, {"other target", otherTarget}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The cases are not independent: each one overwrites the desktop shortcut that the
        // previous start has just restored.
        box.Ports.Shortcuts->Write(desktop, c.Stored);
        // Only the target is read back, so only the other-target case confirms that the stored
        // change took effect.
        ASSERT_EQ(box.Ports.Shortcuts->Read(desktop).Target, c.Stored.Target);
        ASSERT_TRUE(InstallOnStart(box.Ports));
        const TShortcut now = box.Ports.Shortcuts->Read(desktop);
        EXPECT_EQ(now.Target, exe);
        // The arguments must come back empty, which drops the stored /autorun.
        EXPECT_EQ(now.Arguments, L"");
        EXPECT_EQ(now.WorkingFolder, written.WorkingFolder);
    }
    // This runs after the loop, on the shortcut the last case restored, and covers a file that is
    // missing rather than different.
    SCOPED_TRACE("deleted");
    ASSERT_TRUE(box.Ports.Files->RemoveFile(desktop));
    ASSERT_TRUE(InstallOnStart(box.Ports));
    EXPECT_EQ(box.Ports.Shortcuts->Read(desktop).Target, exe);
}

} // namespace
