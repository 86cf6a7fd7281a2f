/*
 * Opens a downloaded program through the signature verifier and gives a verdict on it in a fixed
 * order. The order is held or unsigned, then no file version, then a version other than the
 * advertised one, then one not above the running version. FileVersionText renders the verifier's
 * four-part version both for those comparisons and for the reasons in UpdateVerdictText.
 */
#include "update/UpdateVerdict.h"

#include "common/DecimalText.h"
#include "update/uUpdate.h"

namespace {

// Whether version is above running; a version that is no number is not.
bool Above(const std::wstring& running, const std::wstring& version)
{
    try {
        // IsNewerVersion throws TConversionError on a component that is no integer, and that reads
        // as not newer.
        return IsNewerVersion(running, version);
    } catch (const TConversionError&) {
        return false;
    }
}

} // namespace

std::wstring FileVersionText(const TFileVersion& version)
{
    // Each half of Ms and Ls gives one part: Ms 0x00020001 and Ls 0x00030004 give 2.1.3.4.
    return DecimalText(version.Ms >> 16) + L"." + DecimalText(version.Ms & 0xFFFF) + L"." +
           DecimalText(version.Ls >> 16) + L"." + DecimalText(version.Ls & 0xFFFF);
}

TCheckedUpdate CheckUpdateFile(ISignatureVerifier& verifier, const std::wstring& path,
                               std::span<const std::uint8_t> detachedSignature, const std::wstring& advertised,
                               const std::wstring& running)
{
    TCheckedUpdate checked;
    TFileChange opened = TFileChange::Failed;
    std::unique_ptr<IVerifiedFile> file = verifier.OpenVerified(path, detachedSignature, opened);
    if (!file) {
        // Any other failure to open keeps the default NotSigned.
        if (opened == TFileChange::Held)
            checked.Verdict = TUpdateVerdict::Held;
        return checked;
    }
    const std::optional<TFileVersion> own = file->FileVersion();
    if (!own) {
        checked.Verdict = TUpdateVerdict::NoVersion;
        return checked;
    }
    checked.FileVersion = FileVersionText(*own);
    if (!IsSameVersion(checked.FileVersion, advertised))
        checked.Verdict = TUpdateVerdict::NotAdvertised;
    else if (!Above(running, checked.FileVersion))
        checked.Verdict = TUpdateVerdict::NotNewer;
    else {
        checked.Verdict = TUpdateVerdict::Accepted;
        // The opened file moves out only on acceptance; on every other path it is destroyed with
        // this function's local.
        checked.File = std::move(file);
    }
    return checked;
}

std::wstring UpdateVerdictText(const TCheckedUpdate& checked, const std::wstring& advertised,
                               const std::wstring& running)
{
    switch (checked.Verdict) {
    case TUpdateVerdict::Accepted:
        return L"";
    case TUpdateVerdict::NotSigned:
        return L"the update program is not signed by a publisher this build accepts";
    case TUpdateVerdict::Held:
        return L"the update program is held open by another program";
    case TUpdateVerdict::NoVersion:
        return L"the update program carries no version of its own";
    case TUpdateVerdict::NotAdvertised:
        return L"the update program carries version " + checked.FileVersion + L", not " + advertised;
    case TUpdateVerdict::NotNewer:
        return L"the update program's version " + checked.FileVersion + L" is not above " + running;
    }
    return L"";
}
