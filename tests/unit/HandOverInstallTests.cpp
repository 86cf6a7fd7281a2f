// A start from a download that is older than the server's version: the new
// program takes the download's name, and its install step, which runs after
// that, must copy the program under the name it has now. Windows goes on
// reporting the name the program was started under (the fake command line
// does too, until it is told of the rename).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/CommandLine.h"
#include "common/Paths.h"
#include "common/uPublicUnit.h"
#include "fakes/FakePorts.h"
#include "fakes/FakeSetupPorts.h"
#include "setup/uInstall.h"
#include "update/uUpdate.h"

namespace {

struct THandOverInstall : ::testing::Test {
    TFakePorts Fakes;
    TFakeShortcuts Shortcuts;
    TFakeProcesses Processes;
    TPorts Ports;
    std::wstring Download; // the file the player downloaded and started
    std::wstring Update;   // the newer program that file downloaded and started

    THandOverInstall()
    {
        Ports = Fakes.Ports();
        Ports.Shortcuts = &Shortcuts;
        Ports.Processes = &Processes;
        Download = Fakes.CommandLine.Path;
        Update = Download + L"_update.exe";
        for (std::wstring folder = ExtractFileDir(Download); folder.size() > 1; folder = ExtractFileDir(folder))
            Fakes.Files.Directories.insert(folder);
        Fakes.Files.Files[Download] = {'o', 'l', 'd'};
        Fakes.Files.Files[Update] = {'n', 'e', 'w'};
        Fakes.CommandLine.Path = Update;
        Fakes.CommandLine.Args = {UpdateVersionSwitch};
    }
};

TEST_F(THandOverInstall, TheNewProgramInstallsTheFileItNowIs)
{
    CompleteUpdateHandOver(Ports);
    ASSERT_FALSE(Fakes.Files.FileExists(Update));
    ASSERT_EQ(Fakes.Files.Files[Download], (std::vector<std::uint8_t>{'n', 'e', 'w'}));

    InstallOnStart(Ports);
    const std::wstring installed = GetDataDir(Ports) + InstalledExeName;
    ASSERT_TRUE(Fakes.Files.FileExists(installed));
    EXPECT_EQ(Fakes.Files.Files[installed], (std::vector<std::uint8_t>{'n', 'e', 'w'}));
    EXPECT_FALSE(Shortcuts.Written.empty());
    for (const auto& [file, shortcut] : Shortcuts.Written)
        EXPECT_EQ(shortcut.Target, installed) << std::string(file.begin(), file.end());
}

TEST_F(THandOverInstall, NoShortcutNamesACopyThatCouldNotBeMade)
{
    CompleteUpdateHandOver(Ports);
    Fakes.Files.FullDisk = true;
    InstallOnStart(Ports);
    EXPECT_FALSE(Fakes.Files.FileExists(GetDataDir(Ports) + InstalledExeName));
    EXPECT_TRUE(Shortcuts.Written.empty());
}

} // namespace
