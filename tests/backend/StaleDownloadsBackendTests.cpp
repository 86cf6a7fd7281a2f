// The clean-up of stale downloads at start over the real file system: in a
// folder of the user's own files (a Downloads folder), only the program's
// downloads whose writers have ended go.
#include <string>
#include <vector>

#include "SystemFixture.h"
#include "common/TextUtf8.h"
#include "fakes/FakeUpdatePorts.h"
#include "platform/BackendFacts.h"
#include "update/StaleDownloads.h"

namespace {

using TStaleDownloadsOnDisk = TSystemFixture;

TEST_F(TStaleDownloadsOnDisk, OnlyEndedDownloadsOfTheProgramGo)
{
    TUpdateEvents events;
    TRecordingProcesses processes(events); // process 88 runs; 77 and 4194305 have ended
    processes.Running = std::vector<TProcessEntry>{{1, L"x", {}}, {88, L"x", {}}};
    TPorts ports = Ports;
    ports.Processes = &processes;
    // Where names may hold them, the program's own name carries wildcard characters.
    const std::wstring program = BackendFacts.NamesIgnoreCase ? L"vk.exe" : L"v?k*.exe";
    const std::wstring folder = Scratch() + L"Downloads" + PathDelim;
    ASSERT_TRUE(Ports.Files->MakeDirectory(folder));

    struct TCase {
        std::wstring Name;
        bool Stays;
    };
    const TCase cases[] = {
        {program + L"_update.exe.~77.download", false},
        {program + L"_update.exe.~4194305.download", false},
        {program + L"_update.exe.~77.download.~77.0.123456", false},
        {program + L"_update.exe.~88.download", true},
        {program + L"_update.exe.~my-notes.txt", true},
        {program + L"_update.exe.~77.txt", true},
        {program + L"_update.exe.~77.download.old", true},
        {program + L"_update.exe", true},
        {program, true},
        {L"vkk.exe_update.exe.~77.download", true},
        {L"holiday photo.jpg", true},
    };
    for (const auto& c : cases)
        WriteBytes(folder + c.Name, "x");
    // A folder under a download's name is nobody's download.
    ASSERT_TRUE(Ports.Files->MakeDirectory(folder + program + L"_update.exe.~79.download"));

    RemoveStaleDownloads(ports, folder + program);
    for (const auto& c : cases)
        EXPECT_EQ(Ports.Files->FileExists(folder + c.Name), c.Stays) << ToUtf8(c.Name);
    EXPECT_TRUE(Ports.Files->DirectoryExists(folder + program + L"_update.exe.~79.download"));
}

} // namespace
