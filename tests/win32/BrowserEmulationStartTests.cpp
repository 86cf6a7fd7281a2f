// The pages' document mode through the launcher's real start-up: the value
// under the running file's name is there before the page engine is loaded
// (the engine reads it only then), whatever the file is called, and only the
// installed copy's value outlives the process.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/TextUtf8.h"
#include "platform/win32/browser/BrowserEmulation.h"
#include "win32/WindowTestSupport.h"

namespace {

constexpr int ValueAtStart = 1;
constexpr int EngineAtStart = 2;
constexpr int EngineWithABrowser = 4;
constexpr int ValueAfterTheEnd = 8;
constexpr int ProbeFailed = 64;

bool ValueThere(const std::wstring& name)
{
    DWORD mode = 0;
    DWORD size = sizeof mode;
    return RegGetValueW(HKEY_CURRENT_USER, BrowserEmulationKey, name.c_str(), RRF_RT_REG_DWORD, nullptr, &mode,
                        &size) == ERROR_SUCCESS;
}

// Runs the probe copied as folder\name; its exit code, or -1.
int RunProbeAs(const std::filesystem::path& folder, const std::wstring& name)
{
    const std::filesystem::path program = folder / name;
    if (!CopyFileW(WinePath(ZV_EMULATION_PROBE_PROGRAM).c_str(), program.c_str(), FALSE))
        return -1;
    std::wstring commandLine = L"\"" + program.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &info))
        return -1;
    CloseHandle(info.hThread);
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(info.hProcess, 120000) == WAIT_OBJECT_0)
        GetExitCodeProcess(info.hProcess, &code);
    else
        TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hProcess);
    DeleteFileW(program.c_str());
    return static_cast<int>(code);
}

TEST(BrowserEmulationStart, TheValueOfTheRunningFilesNameIsThereBeforeThePageEngineLoads)
{
    // Wine's page engine is off in the other runs (tools/wine-run): only
    // with it on does the probe see it loaded by a browser.
    const char* engineOn = std::getenv("ZV_WINE_PAGE_ENGINE");
    const bool pageEngine = engineOn && std::string(engineOn) == "1";

    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::filesystem::path folder = std::filesystem::path(temp) / L"zv-emulation-probe";
    std::filesystem::create_directories(folder);

    const struct {
        const wchar_t* Name;
        bool Kept; // the installed copy's value stays for the uninstaller
    } cases[] = {
        {L"ZenqoVarkon.exe", false},                  // as downloaded
        {L"ZenqoVarkon_update.exe", false},           // an update's temporary name
        {L"\u6e38\u620f\u5b89\u88c5 (1).exe", false}, // a browser's renamed second download
        {L"vk.exe", true},                            // the installed copy
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "file " << ToUtf8(c.Name));
        RegDeleteKeyValueW(HKEY_CURRENT_USER, BrowserEmulationKey, c.Name);
        const int found = RunProbeAs(folder, c.Name);
        ASSERT_GE(found, 0);
        ASSERT_EQ(found & ProbeFailed, 0);
        EXPECT_TRUE(found & ValueAtStart);
        EXPECT_FALSE(found & EngineAtStart);
        if (pageEngine) {
            EXPECT_TRUE(found & EngineWithABrowser);
        }
        EXPECT_EQ(static_cast<bool>(found & ValueAfterTheEnd), c.Kept);
        EXPECT_EQ(ValueThere(c.Name), c.Kept);
        RegDeleteKeyValueW(HKEY_CURRENT_USER, BrowserEmulationKey, c.Name);
    }
    std::filesystem::remove_all(folder);
}

} // namespace
