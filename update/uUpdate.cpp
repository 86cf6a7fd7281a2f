#include "update/uUpdate.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

#include "common/CommandLine.h"
#include "common/Paths.h"
#include "common/TextUtf8.h"
#include "common/uPublicConfig.h"
#include "platform/IApplication.h"
#include "platform/ICommandLine.h"
#include "platform/IClock.h"
#include "platform/IDialogs.h"
#include "platform/IFileSystem.h"
#include "platform/IProcesses.h"
#include "platform/IProfile.h"
#include "platform/ISignatureVerifier.h"
#include "platform/IUiDispatcher.h"
#include "update/DownloadProgress.h"
#include "common/uPublicUnit.h"
#include "update/HeldFiles.h"
#include "update/RefusedUpdate.h"
#include "update/StaleDownloads.h"
#include "update/UpdateLog.h"
#include "update/UpdateVerdict.h"

namespace {

constexpr const wchar_t* VersionCopySuffix = L".ini";
constexpr const wchar_t* UpdateSuffix = L"_update.exe";
constexpr int VersionBufferChars = 2048;
// 新版本启动失败，请稍后重试!  (the new version could not be started, please try again later)
constexpr const wchar_t* UpdateStartFailedText =
    L"\u65b0\u7248\u672c\u542f\u52a8\u5931\u8d25\uff0c\u8bf7\u7a0d\u540e\u91cd\u8bd5!";
// 新版本校验失败，请稍后重试!  (the new version failed its check, please try again later)
constexpr const wchar_t* UpdateRefusedText =
    L"\u65b0\u7248\u672c\u6821\u9a8c\u5931\u8d25\uff0c\u8bf7\u7a0d\u540e\u91cd\u8bd5!";

// The file itself was refused (not who signed it, or not the version it
// should be), as opposed to a file that could not be looked at yet.
bool IsRefusal(TUpdateVerdict verdict)
{
    return verdict != TUpdateVerdict::Accepted && verdict != TUpdateVerdict::Held;
}

// A file error as the framework reports it.
class TFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string Narrow(const std::wstring& text)
{
    return ToUtf8(text);
}

std::wstring ExecutableUrlOf(const TUpdateSettings& settings)
{
    return settings.ExecutableUrl.empty() ? UpdateExeUrl : settings.ExecutableUrl;
}

THttpResult Fetch(const TPorts& ports, IHttpSession& session, const std::wstring& url, const THttpLimits& limits,
                  const THttpWatch& watch = {})
{
    THttpResult result;
    ports.Dispatcher->RunWhilePumping([&] { result = session.Get(url, limits, watch); });
    return result;
}

void WriteFileOrThrow(const TPorts& ports, const std::wstring& path, const std::vector<std::uint8_t>& bytes,
                      bool executable)
{
    const bool written = executable ? ports.Files->WriteExecutable(path, bytes) : ports.Files->WriteAll(path, bytes);
    if (!written)
        throw TFileError("Cannot create file \"" + Narrow(path) + "\".");
}

// The remote version named by the version document, through a copy next to P.
std::wstring ReadRemoteVersion(const TPorts& ports, const std::wstring& exePath, THttpResult& document)
{
    const std::wstring copy = exePath + VersionCopySuffix;
    WriteFileOrThrow(ports, copy, document.Body, false);
    document.Body.clear();
    const std::wstring remote = ports.Profile->ReadString(copy, L"version", L"currentversion", L"", VersionBufferChars);
    ports.Files->RemoveFile(copy);
    return remote;
}

// Whether the file at url is the one refused for this very version before:
// asked with a request that takes no body, so that it is not downloaded again.
bool StillTheRefusedFile(const TPorts& ports, const TUpdateSettings& settings, IHttpSession& session,
                         const std::wstring& url, const std::wstring& settingsFile, const std::wstring& remote)
{
    const std::optional<TRefusedUpdate> refused = ReadRefusedUpdate(ports, settingsFile);
    if (!refused || !IsSameVersion(refused->Version, remote))
        return false;
    THttpLimits limits = settings.VersionLimits;
    limits.MaxBodyBytes = 0;
    THttpResult probe;
    ports.Dispatcher->RunWhilePumping([&] { probe = session.GetIfChanged(url, limits, refused->Validators); });
    if (!IsTheRefusedFile(*refused, probe))
        return false;
    // The same program with a new detached signature is tried again: the
    // publisher may have mended the signature alone.
    const std::wstring signatureUrl = ports.Signatures->DetachedSignatureUrl(url);
    if (signatureUrl.empty())
        return true;
    limits.MaxBodyBytes = 4096;
    const THttpResult signature = Fetch(ports, session, signatureUrl, limits);
    return !signature.Ok || SignatureText(signature.Body) == refused->Signature;
}

TUpdateOutcome DownloadAndStart(const TPorts& ports, const TUpdateHooks& hooks, const TUpdateSettings& settings,
                                IHttpSession& session, const std::wstring& exePath, const std::wstring& remote,
                                const std::wstring& local, const std::wstring& settingsFile)
{
    ports.Dialogs->ShowMessage(L"\u68c0\u6d4b\u5230\u6700\u65b0\u7248\u672c" + remote +
                               L"\uff0c\u6b63\u5728\u4e3a\u60a8\u66f4\u65b0\uff0c\u8bf7\u7a0d\u5019\uff01");
    if (hooks.ReleasePopupManager)
        hooks.ReleasePopupManager();

    const std::wstring url = ExecutableUrlOf(settings);
    THttpResult download;
    bool cancelled = false;
    const auto downloadStarted = TUpdateLogClock::now();
    {
        // The player sees how far it has come and may give up waiting.
        TDownloadProgress progress(ports, remote);
        download = Fetch(ports, session, url, settings.ExecutableLimits, progress.Watch());
        cancelled = progress.Cancelled();
    }
    NoteDownload(ports, url, download, cancelled, downloadStarted);
    if (!download.Ok || cancelled) {
        // A cancel ends the update as a network error does, without the
        // error box: the player asked for it.
        if (!cancelled)
            ports.Dialogs->ShowMessage(L"\u7f51\u7edc\u51fa\u9519!");
        return TUpdateOutcome::Failed;
    }
    // A detached signature travels next to the file where the platform uses one.
    std::vector<std::uint8_t> signature;
    const std::wstring signatureUrl = ports.Signatures->DetachedSignatureUrl(url);
    if (!signatureUrl.empty()) {
        THttpLimits limits = settings.VersionLimits;
        limits.MaxBodyBytes = 4096;
        THttpResult fetched = Fetch(ports, session, signatureUrl, limits);
        NoteDetachedSignature(ports, signatureUrl, fetched);
        if (!fetched.Ok)
            return TUpdateOutcome::Failed; // cannot be verified: abandoned like an unsigned file
        signature = std::move(fetched.Body);
    }

    // The download gets the name that is started only once it has been
    // checked: a run that ends in between leaves a temporary, never an
    // unchecked program under that name.
    const std::wstring newExe = exePath + UpdateSuffix;
    const std::wstring temporary = DownloadName(exePath, ports.Processes->CurrentProcessId());
    const std::uint64_t downloadedSize = download.Body.size();
    WriteFileOrThrow(ports, temporary, download.Body, true);
    download.Body.clear();
    download.Body.shrink_to_fit();

    // Signed by a trusted publisher, and the very version the document named:
    // an older signed program served under a new version's name is refused
    // as an unsigned one is.
    // A scanner may read the fresh file for a while, so that it can be
    // neither held nor renamed yet.
    TCheckedUpdate checked;
    RetryWhileHeld(ports, [&] {
        checked = CheckUpdateFile(*ports.Signatures, temporary, signature, remote, local);
        return checked.Verdict == TUpdateVerdict::Held ? TFileChange::Held : TFileChange::Done;
    });
    NoteUpdateVerdict(ports, checked, remote, local);
    std::unique_ptr<IVerifiedFile> verified = std::move(checked.File);
    TFileChange named = checked.Verdict == TUpdateVerdict::Held ? TFileChange::Held : TFileChange::Failed;
    if (verified)
        named = RetryWhileHeld(ports, [&] { return verified->Rename(newExe); });
    if (verified)
        NoteUpdateNamed(ports, named);
    if (named != TFileChange::Done) {
        verified.reset();
        ports.Files->RemoveFile(temporary);
        if (named == TFileChange::Held)
            ports.Dialogs->ShowMessage(FileHeldText);
        if (IsRefusal(checked.Verdict)) {
            // Said once: the next starts leave this same file where it is.
            WriteRefusedUpdate(ports, settingsFile,
                               TRefusedUpdate{remote, download.Validators, downloadedSize, SignatureText(signature)});
            ports.Dialogs->ShowMessage(UpdateRefusedText);
        }
        return TUpdateOutcome::Failed;
    }
    TStartRequest start;
    start.Program = newExe;
    start.Arguments = {UpdateVersionSwitch};
    start.Flags = StartNewProcessGroup;
    const bool started = ports.Processes->Start(start) != 0;
    NoteUpdateStarted(ports, newExe, started);
    verified.reset();
    if (!started) {
        // Ending now would leave the player with nothing, and every later
        // start would download again: the file goes and this program runs on.
        ports.Files->RemoveFile(newExe);
        ports.Dialogs->ShowMessage(UpdateStartFailedText);
        return TUpdateOutcome::NoUpdate;
    }

    if (hooks.CloseLoginWindow)
        hooks.CloseLoginWindow();
    ports.Application->Terminate();
    return TUpdateOutcome::UpdateStarted;
}

// Components of a dotted version: leading spaces skipped, empty ones dropped.
std::vector<std::wstring> VersionComponents(const std::wstring& text)
{
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(L'.', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring part = text.substr(start, end - start);
        part.erase(0, part.find_first_not_of(L' '));
        if (!part.empty())
            parts.push_back(std::move(part));
        start = end + 1;
    }
    return parts;
}

// A decimal integer with an optional sign (or $hex), as the framework converts it.
long long ToInteger(const std::wstring& text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    int base = 10;
    if (i < text.size() && text[i] == L'$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size())
        throw TConversionError("'" + Narrow(text) + "' is not a valid integer value");
    long long value = 0;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        int digit;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (base == 16 && c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else if (base == 16 && c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        else
            throw TConversionError("'" + Narrow(text) + "' is not a valid integer value");
        value = value * base + digit;
        if (value > (negative ? 2147483648LL : 2147483647LL))
            throw TConversionError("'" + Narrow(text) + "' is not a valid integer value");
    }
    return negative ? -value : value;
}

} // namespace

bool IsNewerVersion(const std::wstring& local, const std::wstring& remote)
{
    const auto a = VersionComponents(local);
    const auto b = VersionComponents(remote);
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const long long x = ToInteger(a[i]);
        const long long y = ToInteger(b[i]);
        if (x != y)
            return x < y;
    }
    return false;
}

bool IsSameVersion(const std::wstring& a, const std::wstring& b)
{
    const auto x = VersionComponents(a);
    const auto y = VersionComponents(b);
    if (x.empty() || x.size() != y.size())
        return false;
    try {
        for (std::size_t i = 0; i < x.size(); ++i)
            if (ToInteger(x[i]) != ToInteger(y[i]))
                return false;
    } catch (const TConversionError&) {
        return false;
    }
    return true;
}

std::wstring GetFileVersionString(const TPorts& ports)
{
    const std::optional<TFileVersion> v = ports.CommandLine->ExecutableVersion();
    return v ? FileVersionText(*v) : L"0.0.0.0";
}

TUpdateOutcome CheckForUpdate(const TPorts& ports, const TUpdateHooks& hooks, const TUpdateSettings& settings)
{
    try {
        const std::wstring exePath = ports.CommandLine->ExecutablePath();
        RemoveStaleDownloads(ports, exePath);
        // A program started by the previous one to take its place finishes
        // that hand-over; checking again could start update after update.
        if (IsUpdateVersionStart(ports.CommandLine->Arguments()))
            return TUpdateOutcome::NoUpdate;
        std::unique_ptr<IHttpSession> session = ports.Http->NewSession();
        THttpResult document = Fetch(ports, *session, settings.VersionUrl.empty() ? VersionIniUrl : settings.VersionUrl,
                                     settings.VersionLimits);
        NoteVersionDocument(ports, settings, document);
        if (!document.Ok)
            return TUpdateOutcome::Failed;
        const std::wstring remote = ReadRemoteVersion(ports, exePath, document);
        const std::wstring local = GetFileVersionString(ports);
        NoteVersionsCompared(ports, local, remote);
        if (!IsNewerVersion(local, remote))
            return TUpdateOutcome::NoUpdate;
        const std::wstring settingsFile =
            settings.SettingsFile.empty() ? GetSettingsFilePath(ports) : settings.SettingsFile;
        if (StillTheRefusedFile(ports, settings, *session, ExecutableUrlOf(settings), settingsFile, remote))
            return TUpdateOutcome::NoUpdate; // the player was told when it was refused
        return DownloadAndStart(ports, hooks, settings, *session, exePath, remote, local, settingsFile);
    } catch (const std::exception& error) {
        NoteUpdateError(ports, error.what());
        ports.Dialogs->ShowError(FromUtf8(error.what()));
        return TUpdateOutcome::Failed;
    }
}
