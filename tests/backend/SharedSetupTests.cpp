// Install and uninstall over the real files, shortcuts and processes where
// another user of the computer got there first: a file or link under the
// removal script's old fixed name, a temporary folder where nothing can be
// written, and a program of another user in the per-machine data folder
// (its owner told by the file system's answer, which is the one thing a test
// process cannot make another user's).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "SetupSandbox.h"
#include "common/Paths.h"
#include "common/TextUtf8.h"
#include "common/uPublicConfig.h"
#include "common/uPublicUnit.h"
#include "platform/IFileSystem.h"
#include "setup/uAutoRun.h"
#include "setup/uInstall.h"
#include "setup/uUnInstall.h"

using namespace std::chrono_literals;

namespace {

const std::wstring KLink = std::wstring(ProductTitle) + ShortcutExtension;

// The real file system, with the owner of some files answered otherwise.
class TOwnersOverridden final : public IFileSystem {
public:
    explicit TOwnersOverridden(IFileSystem& real) : FReal(real) {}
    std::map<std::wstring, TFileOwner> Owners;

    bool FileExists(const std::wstring& path) const override { return FReal.FileExists(path); }
    bool DirectoryExists(const std::wstring& path) const override { return FReal.DirectoryExists(path); }
    bool RemoveFile(const std::wstring& path) override { return FReal.RemoveFile(path); }
    bool CopyFileTo(const std::wstring& from, const std::wstring& to, bool failIfExists) override
    {
        return FReal.CopyFileTo(from, to, failIfExists);
    }
    bool MoveFileTo(const std::wstring& from, const std::wstring& to) override { return FReal.MoveFileTo(from, to); }
    bool MakeDirectory(const std::wstring& path) override { return FReal.MakeDirectory(path); }
    bool RemoveEmptyDirectory(const std::wstring& path) override { return FReal.RemoveEmptyDirectory(path); }
    std::vector<TDirEntry> List(const std::wstring& folder, const std::wstring& pattern) const override
    {
        return FReal.List(folder, pattern);
    }
    std::optional<std::vector<std::uint8_t>> ReadAll(const std::wstring& path) const override
    {
        return FReal.ReadAll(path);
    }
    bool IsSameFile(const std::wstring& a, const std::wstring& b) const override { return FReal.IsSameFile(a, b); }
    void RemoveOrphanedTemporaries(const std::wstring& path) override { FReal.RemoveOrphanedTemporaries(path); }
    bool RemoveDownloadMark(const std::wstring& path) override { return FReal.RemoveDownloadMark(path); }
    bool WriteAll(const std::wstring& path, const std::vector<std::uint8_t>& bytes) override
    {
        return FReal.WriteAll(path, bytes);
    }
    bool WriteExecutable(const std::wstring& path, const std::vector<std::uint8_t>& bytes) override
    {
        return FReal.WriteExecutable(path, bytes);
    }
    bool AppendCapped(const std::wstring& path, std::string_view bytes, std::uint64_t cap,
                      const std::wstring& previous) override
    {
        return FReal.AppendCapped(path, bytes, cap, previous);
    }
    TFileOwner OwnerOf(const std::wstring& path) const override
    {
        const auto it = Owners.find(path);
        return it == Owners.end() ? FReal.OwnerOf(path) : it->second;
    }
    bool HaveSameContent(const std::wstring& a, const std::wstring& b) const override
    {
        return FReal.HaveSameContent(a, b);
    }
    std::wstring WriteNewFile(const std::wstring& folder, const std::wstring& stem, const std::wstring& extension,
                              const std::vector<std::uint8_t>& bytes) override
    {
        return FReal.WriteNewFile(folder, stem, extension, bytes);
    }

private:
    IFileSystem& FReal;
};

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::wstring MachineCopy(const TSetupSandbox& box)
{
    return box.Path(L"ProgramData/Zenqo/vk/") + InstalledExeName;
}

std::wstring UserCopy(const TSetupSandbox& box)
{
    return box.Path(L"LocalAppData/Zenqo/vk/") + InstalledExeName;
}

std::vector<std::wstring> ShortcutFiles(const TSetupSandbox& box)
{
    const std::wstring menu =
        box.Path(L"StartMenu/Programs/") + ProgramsGroupName + PathDelim + ProductTitle + PathDelim;
    return {box.Path(L"Desktop/") + KLink, box.Path(L"StartMenu/") + KLink, menu + KLink, menu + UninstallWord + KLink};
}

// Removal scripts still in the private temporary folder (not a file of the old fixed name).
std::vector<std::wstring> ScriptsLeft(const TSetupSandbox& box)
{
    const std::wstring name = RemovalScriptName;
    const std::wstring stem = name.substr(0, name.rfind(L'.'));
    std::vector<std::wstring> left;
    for (const auto& entry : box.Ports.Files->List(box.Folders.PrivateTempDir(), stem + L".*"))
        if (entry.Name != name)
            left.push_back(entry.Name);
    return left;
}

} // namespace

// Another user who made a file, folder or link under the script's old fixed
// name in a shared temporary folder stops nothing, and what they made stays.
TEST(SharedSetup, AnythingUnderTheOldScriptNameLeavesTheUninstallWhole)
{
    std::vector<const char*> plantings{"folder"};
#ifndef _WIN32
    plantings.push_back("link");
#endif
    for (const std::string planting : plantings) {
        SCOPED_TRACE(planting);
        TSetupSandbox box;
        ASSERT_TRUE(InstallOnStart(box.Ports));
        box.CommandLine.Executable = MachineCopy(box);
        box.PutFile(GetSettingsFilePath(box.Ports), "[Operate]\r\nAutoRun=1\r\n");
        const std::wstring planted = box.Folders.PrivateTempDir() + RemovalScriptName;
        const std::wstring outside = box.Path(L"outside/keep.txt");
        box.PutFile(outside, "keep");
        if (planting == "folder") {
            box.PutFile(planted + PathDelim + L"inside.txt", "keep");
        } else {
            std::filesystem::create_symlink(ToUtf8(outside), ToUtf8(planted));
        }

        box.Dialogs.Answers = {TMsgResult::Ok};
        EXPECT_TRUE(RunUninstall(box.Ports));

        for (const auto& file : ShortcutFiles(box))
            EXPECT_FALSE(box.Exists(file)) << ToUtf8(file);
        const std::wstring dataDir = box.Path(L"ProgramData/Zenqo/vk");
        EXPECT_TRUE(WaitUntil([&] { return !box.Exists(dataDir) && ScriptsLeft(box).empty(); }, 60s))
            << "data directory " << box.Exists(dataDir) << ", scripts " << ScriptsLeft(box).size();
        EXPECT_TRUE(box.Exists(planted));
        EXPECT_EQ(box.Content(outside), Bytes("keep"));
        if (planting == "folder")
            EXPECT_TRUE(box.Exists(planted + PathDelim + L"inside.txt"));
        else
            EXPECT_TRUE(std::filesystem::is_symlink(ToUtf8(planted)));
    }
}

// With no place to write the removal script the uninstall stops at once,
// before anything is ended or removed.
TEST(SharedSetup, WithoutAPlaceForTheScriptNothingIsRemoved)
{
    TSetupSandbox box;
    ASSERT_TRUE(InstallOnStart(box.Ports));
    const std::wstring copy = MachineCopy(box);
    box.CommandLine.Executable = copy;
    const std::wstring settings = GetSettingsFilePath(box.Ports);
    box.PutFile(settings, "[Operate]\r\nAutoRun=1\r\n");
    AddAutoRun(box.Ports, ProductTitle, ProductTitle);
    // The temporary folder is a file.
    std::filesystem::remove_all(std::filesystem::path(ToUtf8(box.Folders.TempDir())));
    box.PutFile(ExcludeTrailingDelimiter(box.Folders.TempDir()), "not a folder");

    box.Dialogs.Answers = {TMsgResult::Ok};
    EXPECT_THROW(RunUninstall(box.Ports), std::runtime_error);

    EXPECT_EQ(box.Content(copy), box.Content(box.Downloaded));
    EXPECT_TRUE(box.Exists(settings));
    for (const auto& file : ShortcutFiles(box))
        EXPECT_EQ(box.Ports.Shortcuts->Resolve(file), copy) << ToUtf8(file);
    EXPECT_TRUE(IsAutoRunRegistered(box.Ports, ProductTitle));
    RemoveAutoRun(box.Ports, ProductTitle);
}

// A program another user put in the per-machine folder first, which this
// user cannot replace: the shortcuts go to a copy in the user's own folder,
// and this user's uninstall takes that copy and leaves the other user's.
TEST(SharedSetup, AnotherUsersProgramInTheMachineFolderIsNeverStartedByOurShortcuts)
{
    TSetupSandbox box;
    TOwnersOverridden files(*box.Ports.Files);
    box.Ports.Files = &files;
    const std::wstring planted = MachineCopy(box);
    box.PutFile(planted, "another user's program");
    box.PutFile(box.Path(L"ProgramData/Zenqo/vk/") + SettingsFileName, "[History]\r\nPopupList=1,\r\n");
    files.Owners[planted] = TFileOwner::SomeoneElse;
    files.Owners[box.Path(L"ProgramData/Zenqo/vk/") + SettingsFileName] = TFileOwner::SomeoneElse;

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start == 1 ? "first start" : "second start");
        ASSERT_TRUE(InstallOnStart(box.Ports));
        EXPECT_EQ(box.Content(UserCopy(box)), box.Content(box.Downloaded));
        for (const auto& file : ShortcutFiles(box))
            EXPECT_EQ(box.Ports.Shortcuts->Resolve(file), UserCopy(box)) << ToUtf8(file);
        EXPECT_EQ(box.Ports.Shortcuts->Resolve(box.Path(L"LocalAppData/Zenqo/vk/") + UninstallShortcutName),
                  UserCopy(box));
        EXPECT_EQ(box.Content(planted), Bytes("another user's program"));
        EXPECT_EQ(GetSettingsFilePath(box.Ports), box.Path(L"LocalAppData/Zenqo/vk/") + SettingsFileName);
    }

    box.CommandLine.Executable = UserCopy(box);
    box.Dialogs.Answers = {TMsgResult::Ok};
    EXPECT_TRUE(RunUninstall(box.Ports));
    for (const auto& file : ShortcutFiles(box))
        EXPECT_FALSE(box.Exists(file)) << ToUtf8(file);
    const std::wstring userDir = box.Path(L"LocalAppData/Zenqo/vk");
    EXPECT_TRUE(WaitUntil([&] { return !box.Exists(userDir) && ScriptsLeft(box).empty(); }, 60s))
        << "user's folder " << box.Exists(userDir) << ", scripts " << ScriptsLeft(box).size();
    EXPECT_TRUE(box.Exists(planted));
    EXPECT_TRUE(box.Exists(box.Path(L"ProgramData/Zenqo/vk/") + SettingsFileName));
}
