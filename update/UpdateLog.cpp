/*
 * Turns the results of the update steps into single lines of UTF-8 text for the diagnostics log
 * port. Answer, Number and Milliseconds format the shared pieces. Each Note function picks its
 * wording from the result, cancellation flag, verdict or file change it is given.
 */
#include "update/UpdateLog.h"

#include "common/DecimalText.h"
#include "common/TextUtf8.h"
#include "common/uDiagnosticsLog.h"
#include "common/uPublicConfig.h"
#include "update/UpdateVerdict.h"
#include "update/uUpdate.h"

namespace {

std::string Number(long long value)
{
    return ToUtf8(DecimalText(value));
}

// "HTTP 404" or the transfer's own words when no answer came.
std::string Answer(const THttpResult& result)
{
    // Status 0 reads as no answer, and the error words are added only to a failed result: a failed
    // 404 with error x reads HTTP 404 (x).
    std::string text = result.Status != 0 ? "HTTP " + Number(result.Status) : std::string("no answer");
    if (!result.Ok && !result.Error.empty())
        text += " (" + ToUtf8(result.Error) + ")";
    return text;
}

std::string Milliseconds(TUpdateLogClock::duration time)
{
    // Whole milliseconds, with the remainder truncated by duration_cast.
    return Number(std::chrono::duration_cast<std::chrono::milliseconds>(time).count()) + " ms";
}

} // namespace

void NoteVersionDocument(const TPorts& ports, const TUpdateSettings& settings, const THttpResult& document)
{
    // The same fallback address the version check fetches from when no address is set.
    const std::wstring url = settings.VersionUrl.empty() ? VersionIniUrl : settings.VersionUrl;
    ports.Log->Note("version check " + LoggedAddress(url) + ": " + Answer(document) +
                    (document.Ok ? "" : ", no update check this time"));
}

void NoteVersionsCompared(const TPorts& ports, const std::wstring& running, const std::wstring& offered)
{
    ports.Log->Note("version check: running " + ToUtf8(running) + ", offered " +
                    (offered.empty() ? std::string("none") : ToUtf8(offered)));
}

void NoteDownload(const TPorts& ports, const std::wstring& url, const THttpResult& download, bool cancelled,
                  TUpdateLogClock::time_point started)
{
    // A cancel is reported as such even when the transfer itself succeeded.
    const std::string outcome = cancelled ? "cancelled by the player" : download.Ok ? "complete" : "failed";
    // The size is the bytes of the body received, and the time is measured on the steady clock
    // from started to now.
    ports.Log->Note("download " + LoggedAddress(url) + ": " + outcome + ", " + Answer(download) + ", " +
                    Number(static_cast<long long>(download.Body.size())) + " bytes in " +
                    Milliseconds(TUpdateLogClock::now() - started));
}

void NoteDetachedSignature(const TPorts& ports, const std::wstring& url, const THttpResult& fetched)
{
    if (!fetched.Ok)
        ports.Log->Note("signature " + LoggedAddress(url) + ": " + Answer(fetched) +
                        ", the update cannot be verified and is abandoned");
}

void NoteUpdateVerdict(const TPorts& ports, const TCheckedUpdate& checked, const std::wstring& advertised,
                       const std::wstring& running)
{
    // Only an accepted file's own version is logged here; a refusal carries its reason text from
    // UpdateVerdictText instead.
    if (checked.Verdict == TUpdateVerdict::Accepted)
        ports.Log->Note("update accepted: signed, version " + ToUtf8(checked.FileVersion));
    else
        ports.Log->Note("update refused: " + ToUtf8(UpdateVerdictText(checked, advertised, running)));
}

void NoteUpdateNamed(const TPorts& ports, TFileChange named)
{
    // Done writes nothing.
    if (named == TFileChange::Held)
        ports.Log->Note("update abandoned: the checked program stayed held by another process");
    else if (named == TFileChange::Failed)
        ports.Log->Note("update abandoned: the checked program could not take its name");
}

void NoteUpdateStarted(const TPorts& ports, const std::wstring& program, bool started)
{
    ports.Log->Note(started ? "hand-over: started " + ToUtf8(program) + " updateversion, this program ends"
                            : "hand-over: " + ToUtf8(program) + " could not be started, it is removed");
}

void NoteUpdateError(const TPorts& ports, const char* what)
{
    ports.Log->Note(std::string("version check failed: ") + what);
}

void NoteHandOverDone(const TPorts& ports, const std::wstring& target, TFileChange moved)
{
    // Any result other than Done or Held, Failed included, is logged as could not be replaced.
    ports.Log->Note(moved == TFileChange::Done   ? "hand-over done: now " + ToUtf8(target)
                    : moved == TFileChange::Held ? "hand-over: " + ToUtf8(target) + " stayed held, the player is told"
                                                 : "hand-over: " + ToUtf8(target) + " could not be replaced");
}
