// The Linux backend's ports that need no window system.
#include "platform/SystemServices.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <thread>
#include <unistd.h>
#include <vector>

#include "BuildIdentity.h"
#include "common/TextUtf8.h"
#include "common/uDiagnosticsLog.h"
#include "platform/IClock.h"
#include "platform/ICommandLine.h"
#include "platform/gtk/IniProfile.h"
#include "platform/gtk/PosixFileSystem.h"
#include "platform/gtk/ProcessTitle.h"
#include "platform/gtk/SodiumVerifier.h"
#include "platform/gtk/SoupHttpClient.h"
#include "platform/gtk/VersionRecord.h"
#include "platform/gtk/XdgAutoRunStore.h"
#include "platform/gtk/XdgKnownFolders.h"

namespace {

// This program's version record: kept in the file, where a launcher that
// downloads this program as an update finds it in the signed bytes.
[[gnu::used]] constexpr auto VersionRecord = MakeVersionRecord(BuildIdentity::FileVersion);

class TProcCommandLine final : public ICommandLine {
public:
    TProcCommandLine(int argc, char** argv) : FTitle(argc, argv)
    {
        for (int i = 1; i < argc && argv != nullptr && argv[i] != nullptr; ++i)
            FArguments.push_back(FromUtf8(argv[i]));
    }
    // /proc/self/exe: the running file, under its current name.
    std::wstring ExecutablePath() const override
    {
        std::vector<char> buffer(4096);
        for (;;) {
            const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
            if (n < 0)
                return {};
            if (static_cast<std::size_t>(n) < buffer.size())
                return FromUtf8(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
            buffer.resize(buffer.size() * 2);
        }
    }
    std::vector<std::wstring> Arguments() const override { return FArguments; }
    // /proc/self/exe follows the file by itself; the process's listing is
    // the command line it was started with, until it is given the new name.
    void ExecutableRenamed(const std::wstring& path) override { FTitle.Set(ToUtf8(path)); }
    // The build's file version, from the record it embeds (a Linux
    // executable carries no version resource).
    std::optional<TFileVersion> ExecutableVersion() const override
    {
        return FindVersionRecord(
            std::span(reinterpret_cast<const unsigned char*>(VersionRecord.data()), VersionRecord.size()));
    }

private:
    std::vector<std::wstring> FArguments;
    TProcessTitle FTitle;
};

TTimeOfDay FromTimePoint(std::chrono::system_clock::time_point now, bool local)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm parts{};
    if (local)
        ::localtime_r(&seconds, &parts);
    else
        ::gmtime_r(&seconds, &parts);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return {parts.tm_year + 1900,
            parts.tm_mon + 1,
            parts.tm_mday,
            parts.tm_hour,
            parts.tm_min,
            parts.tm_sec,
            static_cast<int>(millis < 0 ? millis + 1000 : millis)};
}

class TSystemClock final : public IClock {
public:
    TTimeOfDay UtcNow() const override { return FromTimePoint(std::chrono::system_clock::now(), false); }
    TTimeOfDay LocalNow() const override { return FromTimePoint(std::chrono::system_clock::now(), true); }
    void Sleep(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

class TSystemServices final : public ISystemServices {
public:
    TSystemServices(int argc, char** argv) : FCommandLine(argc, argv) {}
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
    TXdgKnownFolders FFolders;
    TPosixFileSystem FFiles;
    TIniProfile FProfile;
    TXdgAutoRunStore FAutoRun;
    TProcCommandLine FCommandLine;
    TSystemClock FClock;
    TDiagnosticsLog FLog{FFiles, FClock, static_cast<std::uint32_t>(::getpid())};
    TSoupHttpClient FHttp;
    TSodiumVerifier FSignatures{BuildIdentity::UpdatePublicKeyHex};
};

} // namespace

std::unique_ptr<ISystemServices> CreateSystemServices(int argc, char** argv)
{
    return std::make_unique<TSystemServices>(argc, argv);
}
