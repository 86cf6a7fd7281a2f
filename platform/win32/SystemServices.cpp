// The Windows backend's ports that need no window system.
#include "platform/SystemServices.h"

#include <windows.h>

#include <mutex>
#include <vector>

#include "BuildIdentity.h"

#include "common/CommandLine.h"
#include "common/uDiagnosticsLog.h"
#include "platform/IClock.h"
#include "platform/ICommandLine.h"
#include "platform/win32/ModulePath.h"
#include "platform/win32/WinHttpClient.h"
#include "platform/win32/WinTrustVerifier.h"
#include "platform/win32/Win32Files.h"
#include "platform/win32/Win32Profile.h"

namespace {

// The running program's path, version and arguments. A rename reported through ExecutableRenamed
// replaces the path that GetModuleFileNameW would give.
class TWin32CommandLine final : public ICommandLine {
public:
    // GetModuleFileNameW keeps the name the module was loaded under, even
    // once the file has been renamed.
    std::wstring ExecutablePath() const override
    {
        {
            // Only the read of FRenamed is locked; RunningModulePath is called outside the lock.
            const std::lock_guard lock(FLock);
            if (!FRenamed.empty())
                return FRenamed;
        }
        return RunningModulePath();
    }
    void ExecutableRenamed(const std::wstring& path) override
    {
        const std::lock_guard lock(FLock);
        FRenamed = path;
    }
    // GetCommandLineW split by our rules, without the program.
    // VS_FIXEDFILEINFO of the running module.
    std::optional<TFileVersion> ExecutableVersion() const override
    {
        // The version is read from the file at ExecutablePath, so after a rename it comes from the
        // new name.
        const std::wstring path = ExecutablePath();
        DWORD ignored = 0;
        const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
        // Zero means there is no version resource or the file cannot be read.
        if (size == 0)
            return std::nullopt;
        std::vector<std::uint8_t> info(size);
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        // "\\" names the root block, which is the VS_FIXEDFILEINFO; a block shorter than that
        // structure counts as none.
        if (!::GetFileVersionInfoW(path.c_str(), 0, size, info.data()) ||
            !::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || fixed == nullptr ||
            length < sizeof(VS_FIXEDFILEINFO))
            return std::nullopt;
        return TFileVersion{fixed->dwFileVersionMS, fixed->dwFileVersionLS};
    }
    std::vector<std::wstring> Arguments() const override
    {
        // The first element is the program itself and is dropped; an empty split stays empty.
        std::vector<std::wstring> all = SplitCommandLine(::GetCommandLineW());
        if (!all.empty())
            all.erase(all.begin());
        return all;
    }

private:
    mutable std::mutex FLock; // the announcement worker may ask too
    std::wstring FRenamed;
};

// Copies the fields one by one, from the year through the milliseconds.
TTimeOfDay FromSystemTime(const SYSTEMTIME& t)
{
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

class TWin32Clock final : public IClock {
public:
    TTimeOfDay UtcNow() const override
    {
        SYSTEMTIME t{};
        ::GetSystemTime(&t);
        return FromSystemTime(t);
    }
    TTimeOfDay LocalNow() const override
    {
        SYSTEMTIME t{};
        ::GetLocalTime(&t);
        return FromSystemTime(t);
    }
    void Sleep(std::chrono::milliseconds duration) override { ::Sleep(static_cast<DWORD>(duration.count())); }
};

// Holds the system ports as members and lends their addresses in FillPorts, so the ports live
// exactly as long as this object.
class TSystemServices final : public ISystemServices {
public:
    // Fills only these nine ports; the other members of TPorts are left as they were.
    void FillPorts(TPorts& ports) override
    {
        ports.Folders = &FFolders;
        ports.Files = &FFiles;
        ports.Profile = &FProfile;
        ports.AutoRun = &FAutoRun;
        ports.CommandLine = &FCommandLine;
        ports.Clock = &FClock;
        ports.Log = &FLog;
        ports.Http = &FHttp;
        ports.Signatures = &FSignatures;
    }

private:
    TWin32KnownFolders FFolders;
    TWin32FileSystem FFiles;
    TWin32Profile FProfile;
    TWin32AutoRunStore FAutoRun;
    TWin32CommandLine FCommandLine;
    TWin32Clock FClock;
    // Declared after FFiles and FClock, which it is given, so both are built before it and
    // destroyed after it.
    TDiagnosticsLog FLog{FFiles, FClock, ::GetCurrentProcessId()};
    TWinHttpClient FHttp;
    TWinTrustSignatures FSignatures{BuildIdentity::UpdatePublisher};
};

} // namespace

// The arguments go unused here; TWin32CommandLine reads GetCommandLineW instead.
std::unique_ptr<ISystemServices> CreateSystemServices(int, char**)
{
    return std::make_unique<TSystemServices>();
}
