// The update hand-over between two real processes: a copy named X_update.exe
// started with "updateversion" takes the name X once the process running X
// has ended, and then knows itself by that name.
#include <chrono>
#include <string>
#include <thread>

#include "SystemFixture.h"
#include "common/TextUtf8.h"
#include "platform/IProcesses.h"
#include "platform/Ports.h"

namespace {

using TUpdateHandOver = TSystemFixture;

std::wstring ProbePath()
{
    std::wstring path = FromUtf8(ZV_HANDOVER_PROBE);
#ifdef _WIN32
    path = L"Z:" + path; // the build folder as Wine shows it
    for (auto& c : path)
        if (c == L'/')
            c = L'\\';
#endif
    return path;
}

TEST_F(TUpdateHandOver, NewExecutableTakesThePreviousName)
{
    // The process port lives in the platform object.
    const auto platform = CreatePlatform(0, nullptr);
    IProcesses& processes = *platform->Ports().Processes;
    const std::wstring dir = Scratch() + L"app dir" + PathDelim;
    ASSERT_TRUE(Ports.Files->MakeDirectory(dir));
    const std::wstring previous = dir + L"vk.exe";
    const std::wstring update = previous + L"_update.exe";
    ASSERT_TRUE(Ports.Files->CopyFileTo(ProbePath(), previous, false));
    ASSERT_TRUE(Ports.Files->CopyFileTo(ProbePath(), update, false));
    WriteBytes(dir + L"marker", "x");

    // The previous process still runs from its file for a while: longer
    // than a few seconds, as one that waits for its announcement worker.
    TStartRequest hold{previous, {L"hold", L"7000"}, StartNormal};
    ASSERT_NE(processes.Start(hold), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    TStartRequest next{update, {L"updateversion"}, StartNewProcessGroup};
    ASSERT_NE(processes.Start(next), 0u);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Ports.Files->FileExists(update) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(Ports.Files->FileExists(update));
    EXPECT_TRUE(Ports.Files->FileExists(previous));
    // The new program copies itself from the name it has now (Windows still
    // reports the name it was started under, which is gone).
    while (!Ports.Files->FileExists(dir + L"installed.exe") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(Ports.Files->FileExists(dir + L"installed.exe"));
    EXPECT_TRUE(Ports.Files->HaveSameContent(dir + L"installed.exe", previous));
    // The new program's log tells the hand-over.
    const auto log = Ports.Files->ReadAll(dir + L"lander.log");
    ASSERT_TRUE(log.has_value());
    EXPECT_NE(std::string(log->begin(), log->end()).find("hand-over done: now " + ToUtf8(previous)), std::string::npos);
#ifndef _WIN32
    // The system lists the process under the name it has now, not as
    // "vk.exe_update.exe updateversion".
    const auto listed = Ports.Files->ReadAll(dir + L"listed");
    const auto comm = Ports.Files->ReadAll(dir + L"comm");
    ASSERT_TRUE(listed.has_value() && comm.has_value());
    const std::string commandLine(listed->begin(), listed->end());
    EXPECT_EQ(commandLine.substr(0, commandLine.find('\0')), ToUtf8(previous));
    EXPECT_EQ(commandLine.find("updateversion"), std::string::npos);
    EXPECT_EQ(std::string(comm->begin(), comm->end()), "vk.exe\n");
#endif
    // Give the probes time to end before the folder goes.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
}

} // namespace
