// A Windows computer shared by several users: the settings file's lock is one
// object for every session, open to every user; and a copy in the per-machine
// folder that cannot be refreshed is not what the shortcuts start.
#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "backend/SetupSandbox.h"
#include "common/TextUtf8.h"
#include "common/uPublicConfig.h"
#include "common/uPublicUnit.h"
#include "platform/IFileSystem.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32Profile.h"
#include "setup/uInstall.h"

using namespace std::chrono_literals;

TEST(WinSharedComputer, TheSettingsLockIsOneObjectForEverySessionOpenToEveryUser)
{
    const std::wstring file = L"C:\\ProgramData\\Zenqo\\vk\\lander.ini";
    const TKernelHandle mutex = OpenProfileMutex(file);
    ASSERT_TRUE(mutex);
    // The same object under the global namespace's name.
    const std::wstring name = ProfileMutexName(file);
    const std::wstring global = L"Global\\" + name.substr(name.find(L'\\') + 1);
    const TKernelHandle again(::OpenMutexW(SYNCHRONIZE, FALSE, global.c_str()));
    ASSERT_TRUE(again);
    ASSERT_EQ(::WaitForSingleObject(mutex.Get(), 0), WAIT_OBJECT_0);
    std::thread other([&] { EXPECT_EQ(::WaitForSingleObject(again.Get(), 0), static_cast<DWORD>(WAIT_TIMEOUT)); });
    other.join();
    ::ReleaseMutex(mutex.Get());

    // Everyone may wait for it and release it.
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const TKernelHandle readable(::OpenMutexW(READ_CONTROL, FALSE, global.c_str()));
    ASSERT_TRUE(readable);
    ASSERT_EQ(::GetSecurityInfo(readable.Get(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                nullptr, &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    const TLocalMemory held(descriptor);
    ASSERT_NE(dacl, nullptr);
    bool everyone = false;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!::GetAce(dacl, i, &ace) || static_cast<ACE_HEADER*>(ace)->AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        if (::IsWellKnownSid(&allowed->SidStart, WinWorldSid) &&
            (allowed->Mask & (SYNCHRONIZE | MUTEX_MODIFY_STATE)) == (SYNCHRONIZE | MUTEX_MODIFY_STATE))
            everyone = true;
    }
    EXPECT_TRUE(everyone);
}

// The copy runs (another session's start of an older version), so it cannot
// be replaced: this start's shortcuts go to a copy in the user's own folder,
// and back to the per-machine copy once a later start could refresh it.
TEST(WinSharedComputer, ACopyThatCannotBeRefreshedIsNotTheShortcutsTarget)
{
    TSetupSandbox box;
    const std::wstring machineCopy = box.Path(L"ProgramData/Zenqo/vk/") + InstalledExeName;
    const std::wstring userCopy = box.Path(L"LocalAppData/Zenqo/vk/") + InstalledExeName;
    const std::wstring desktopLink = box.Path(L"Desktop/") + ProductTitle + L".lnk";
    box.CopyWaitingProgram(machineCopy);
    {
        std::ofstream(std::filesystem::path(machineCopy), std::ios::binary | std::ios::app) << "an older copy";
    }
    const auto older = box.Content(machineCopy);
    const std::uint32_t running = box.StartWaiting(machineCopy, 60);
    ASSERT_NE(running, 0u);
    ASSERT_TRUE(WaitUntil([&] { return box.IsRunning(running); }, 10s));

    ASSERT_TRUE(InstallOnStart(box.Ports));
    EXPECT_EQ(box.Content(machineCopy), older);
    EXPECT_EQ(box.Content(userCopy), box.Content(box.Downloaded));
    EXPECT_EQ(box.Ports.Shortcuts->Resolve(desktopLink), userCopy);

    ASSERT_TRUE(box.Ports.Processes->Terminate(running, 0));
    ASSERT_TRUE(WaitUntil([&] { return !box.IsRunning(running); }, 10s));
    ASSERT_TRUE(InstallOnStart(box.Ports));
    EXPECT_EQ(box.Content(machineCopy), box.Content(box.Downloaded));
    // The file this user's start made there is this user's, by the system's answer.
    EXPECT_EQ(box.Ports.Files->OwnerOf(machineCopy), TFileOwner::ThisUser);
    EXPECT_EQ(box.Ports.Shortcuts->Resolve(desktopLink), machineCopy);
    EXPECT_EQ(GetSettingsFilePath(box.Ports), box.Path(L"ProgramData/Zenqo/vk/") + SettingsFileName);
}
