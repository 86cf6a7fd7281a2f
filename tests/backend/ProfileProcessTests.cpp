// The settings file written by several launcher processes: two writing at
// once, and writers killed in the middle of a write.
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "SetupSandbox.h"
#include "common/TextUtf8.h"
#include "platform/IFileSystem.h"
#include "platform/IProfile.h"

using namespace std::chrono_literals;

namespace {

// The writer is built beside the sleeper: the path is cut at the last "zv_test_sleeper" and the
// writer's platform file name put in its place.
std::wstring WriterProgram()
{
    const std::wstring sleeper = WaitingProgramPath();
    return sleeper.substr(0, sleeper.rfind(L"zv_test_sleeper")) + ExeName(L"zv_test_profile_writer");
}

} // namespace

TEST(ProfileProcesses, TwoProcessesWritingAtOnceKeepEachOthersKeys)
{
    TSetupSandbox box;
    const std::wstring file = box.Path(L"ProgramData/lander.ini");
    // Each writer is given the file, its prefix and this count, and the checks below expect key
    // prefix+i holding i in section Keys.
    constexpr int count = 150;
    std::vector<std::uint32_t> writers;
    for (const wchar_t* prefix : {L"a", L"b"})
        writers.push_back(
            box.Ports.Processes->Start({WriterProgram(), {file, prefix, std::to_wstring(count)}, StartHidden}));
    for (const auto id : writers) {
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(WaitUntil([&] { return !box.IsRunning(id); }, 120s));
    }
    // Counts keys of either writer that are missing or wrong, which is what one writer replacing
    // the file without the other's latest keys would cause.
    int lost = 0;
    for (const wchar_t* prefix : {L"a", L"b"})
        for (int i = 0; i < count; ++i)
            if (box.Ports.Profile->ReadString(file, L"Keys", prefix + std::to_wstring(i), L"", 260) !=
                std::to_wstring(i))
                ++lost;
    EXPECT_EQ(lost, 0);
}

TEST(ProfileProcesses, AWriterKilledInTheMiddleOfAWriteLeavesTheFileWhole)
{
    TSetupSandbox box;
    const std::wstring file = box.Path(L"ProgramData/lander.ini");
    ASSERT_TRUE(box.Ports.Profile->WriteString(file, L"Operate", L"AutoRun", L"1"));
    ASSERT_TRUE(box.Ports.Profile->WriteString(file, L"History", L"PopupList", L"12,7,"));
    std::mt19937 random(5);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        // Started with count 0; the wait below only needs the writer to have written key w once.
        const std::uint32_t id = box.Ports.Processes->Start({WriterProgram(), {file, L"w", L"0"}, StartHidden});
        ASSERT_NE(id, 0u);
        // Writing before it is killed.
        ASSERT_TRUE(
            WaitUntil([&] { return !box.Ports.Profile->ReadString(file, L"Keys", L"w", L"", 260).empty(); }, 30s));
        // A delay of 0 to 149 ms, from a fixed seed, so the kill lands at varied but repeatable
        // points of a write.
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 150));
        ASSERT_TRUE(box.Ports.Processes->Terminate(id, 1));
        ASSERT_TRUE(WaitUntil([&] { return !box.IsRunning(id); }, 10s));
        // The keys written before the writer started must survive the kill unchanged, so no read
        // ever sees a half-written file.
        EXPECT_EQ(box.Ports.Profile->ReadString(file, L"Operate", L"AutoRun", L"", 260), L"1");
        EXPECT_EQ(box.Ports.Profile->ReadString(file, L"History", L"PopupList", L"", 260), L"12,7,");
        // Clears w so the next round's wait only passes once the new writer has written.
        ASSERT_TRUE(box.Ports.Profile->WriteString(file, L"Keys", L"w", L""));
    }
    // Whatever temporaries the kills left went with the last write.
    for (const auto& entry : box.Ports.Files->List(box.Path(L"ProgramData"), L"lander.ini.~*"))
        ADD_FAILURE() << ToUtf8(entry.Name);
}
