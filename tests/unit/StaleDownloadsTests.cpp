// What the clean-up at start removes beside the program: only its own
// downloads of a new version (and their writers' temporaries) whose writers
// have ended, read literally, whatever the program is called.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Paths.h"
#include "common/TextUtf8.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeUpdatePorts.h"
#include "update/StaleDownloads.h"

namespace {

const std::wstring D(1, PathDelim);
const std::wstring Folder = D + L"home" + D + L"Downloads";

TEST(StaleDownloads, OnlyNamesOfTheDownloadsFormAreOurs)
{
    struct TCase {
        std::wstring Program;
        std::wstring Name;
        std::vector<std::uint32_t> Writers;
    };
    const std::vector<std::uint32_t> none;
    const TCase cases[] = {
        {L"vk.exe", L"vk.exe_update.exe.~77.download", {77}},
        {L"vk.exe", L"vk.exe_update.exe.~77.download.~77.3.12345", {77, 77}},
        {L"vk.exe", L"vk.exe_update.exe.~77.download.~91.0.0", {77, 91}},
        {L"vk.exe", L"vk.exe_update.exe.~4294967295.download", {4294967295u}},
        // Not ours: other files that merely begin like a download.
        {L"vk.exe", L"vk.exe_update.exe.~my-notes.txt", none},
        {L"vk.exe", L"vk.exe_update.exe.~x", none},
        {L"vk.exe", L"vk.exe_update.exe.~77", none},
        {L"vk.exe", L"vk.exe_update.exe.~77.txt", none},
        {L"vk.exe", L"vk.exe_update.exe.~77.downloads", none},
        {L"vk.exe", L"vk.exe_update.exe.~77.download.txt", none},
        {L"vk.exe", L"vk.exe_update.exe.~77.download.~77.3", none},
        {L"vk.exe", L"vk.exe_update.exe.~77.download.~77.3.x", none},
        {L"vk.exe", L"vk.exe_update.exe.~77.download.~77.3.4.bak", none},
        {L"vk.exe", L"vk.exe_update.exe.~077.download", none},
        {L"vk.exe", L"vk.exe_update.exe.~-7.download", none},
        {L"vk.exe", L"vk.exe_update.exe.~4294967296.download", none},
        {L"vk.exe", L"vk.exe_update.exe.~.download", none},
        {L"vk.exe", L"vk.exe_update.exe", none},
        {L"vk.exe", L"vk.exe_UPDATE.exe.~77.download", none},
        {L"vk.exe", L"other.exe_update.exe.~77.download", none},
        {L"vk.exe", L"xvk.exe_update.exe.~77.download", none},
        // Characters a listing pattern would read as wildcards are letters of the name.
        {L"v?.exe", L"v?.exe_update.exe.~77.download", {77}},
        {L"v?.exe", L"vk.exe_update.exe.~77.download", none},
        {L"*", L"*_update.exe.~77.download", {77}},
        {L"*", L"notes_update.exe.~77.download", none},
        {L"*", L"_update.exe.~77.download", none},
        {L"a*b", L"a*b_update.exe.~5.download.~5.1.2", {5, 5}},
        {L"a*b", L"axxb_update.exe.~5.download", none},
        {L"[vk]", L"[vk]_update.exe.~5.download", {5}},
        {L"[vk]", L"v_update.exe.~5.download", none},
    };
    for (const auto& c : cases) {
        const auto writers = DownloadWriters(c.Program, c.Name, false);
        EXPECT_EQ(writers.value_or(none), c.Writers) << ToUtf8(c.Name);
        EXPECT_EQ(writers.has_value(), !c.Writers.empty()) << ToUtf8(c.Name);
    }
    // Where the system's names ignore letter case, the program's name may be spelt otherwise.
    EXPECT_TRUE(DownloadWriters(L"VK.EXE", L"vk.exe_update.exe.~7.download", true).has_value());
    EXPECT_FALSE(DownloadWriters(L"VK.EXE", L"vk.exe_update.exe.~7.download", false).has_value());
    EXPECT_FALSE(DownloadWriters(L"vk.exe", L"vk.exe_update.exe.~7.DOWNLOAD", true).has_value());
}

TEST(StaleDownloads, TheCleanUpRemovesOnlyEndedDownloadsOfThisProgram)
{
    TUpdateEvents events;
    TFakeFileSystem files;
    TRecordingProcesses processes(events); // the own id is 1
    processes.Running = std::vector<TProcessEntry>{{1, L"x", {}}, {88, L"x", {}}};
    TPorts ports;
    ports.Files = &files;
    ports.Processes = &processes;
    files.Directories = {D + L"home", Folder};

    struct TCase {
        std::wstring Program;
        std::wstring Name;
        bool Stays;
    };
    const TCase cases[] = {
        {L"v?k*.exe", L"v?k*.exe_update.exe.~77.download", false},
        {L"v?k*.exe", L"v?k*.exe_update.exe.~77.download.~77.3.12345", false},
        {L"v?k*.exe", L"v?k*.exe_update.exe.~88.download", true},         // its writer runs
        {L"v?k*.exe", L"v?k*.exe_update.exe.~77.download.~88.0.1", true}, // a running writer's temporary
        {L"v?k*.exe", L"v?k*.exe_update.exe.~1.download", true},          // this process's own
        {L"v?k*.exe", L"v?k*.exe_update.exe.~my-notes.txt", true},
        {L"v?k*.exe", L"vxkyz.exe_update.exe.~77.download", true}, // another program's
        {L"v?k*.exe", L"v?k*.exe_update.exe.~77.download.bak", true},
        {L"v?k*.exe", L"v?k*.exe", true},
        {L"vk.exe", L"vk.exe_update.exe.~my-notes.txt", true},
        {L"vk.exe", L"vk.exe_update.exe.~77.txt", true},
        {L"vk.exe", L"vk.exe_update.exe.~77.download", false},
        {L"vk.exe", L"holiday.jpg", true},
    };
    for (const auto& c : cases) {
        files.Files.clear();
        for (const auto& other : cases)
            files.Files[Folder + D + other.Name] = {1};
        RemoveStaleDownloads(ports, Folder + D + c.Program);
        for (const auto& other : cases) {
            const bool expected = other.Program != c.Program || other.Stays;
            EXPECT_EQ(files.FileExists(Folder + D + other.Name), expected)
                << "program " << ToUtf8(c.Program) << ": " << ToUtf8(other.Name);
        }
    }
}

} // namespace
