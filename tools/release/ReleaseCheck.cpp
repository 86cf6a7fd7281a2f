/*
 * Runs the release checker's three commands through the launcher's ports: comparing versions,
 * printing the fetch addresses and verifying a release folder. Verify maps each fixed download
 * address to a file under the folder and checks that the profile reader finds VERSION in the
 * version document. It then writes the update program to a temporary file, runs the same update
 * check a launcher would, and removes the copy. Output goes out as UTF-8 lines; refusals go to
 * standard error with exit code 1.
 */
#include "tools/release/ReleaseCheck.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <random>

#include "common/HexDigits.h"
#include "common/Paths.h"
#include "common/TextUtf8.h"
#include "common/uPublicConfig.h"
#include "platform/IFileSystem.h"
#include "platform/IKnownFolders.h"
#include "platform/IProfile.h"
#include "platform/ISignatureVerifier.h"
#include "update/UpdateVerdict.h"
#include "update/uUpdate.h"

namespace {

void Say(FILE* to, const std::wstring& text)
{
    // The text becomes UTF-8 bytes plus a newline and is written raw, not through wide-character
    // output.
    const std::string bytes = ToUtf8(text) + "\n";
    std::fwrite(bytes.data(), 1, bytes.size(), to);
}

int Refuse(const std::wstring& why)
{
    Say(stderr, L"release check: " + why);
    return 1;
}

// The file under folder that a download host serving folder answers the
// address with: folder, the host, then the path with its %xx decoded.
std::optional<std::wstring> FileOfAddress(const std::wstring& folder, const std::wstring& url)
{
    const std::wstring scheme = L"http://";
    // Only plain http addresses map to a file.
    if (url.compare(0, scheme.size(), scheme) != 0)
        return std::nullopt;
    std::string path;
    for (std::size_t i = scheme.size(); i < url.size(); ++i) {
        // A %xx escape becomes one byte only when two hex digits follow; %20 gives a space, while
        // a bare % or %zz is kept as it is. The bytes collect as UTF-8 and are decoded once, so
        // escaped multibyte characters come out whole.
        if (url[i] == L'%' && i + 2 < url.size() && HexDigitValue(url[i + 1]) >= 0 && HexDigitValue(url[i + 2]) >= 0) {
            path.push_back(static_cast<char>(HexDigitValue(url[i + 1]) * 16 + HexDigitValue(url[i + 2])));
            i += 2;
        } else if (url[i] == L'?' || url[i] == L'#') {
            // An address with a query or fragment has no file.
            return std::nullopt;
        } else {
            path += ToUtf8(std::wstring(1, url[i]));
        }
    }
    std::wstring file = FromUtf8(path);
    for (auto& c : file)
        if (c == L'/')
            c = PathDelim;
    return IncludeTrailingDelimiter(folder) + file;
}

int Verify(const TPorts& ports, const std::wstring& folder, const std::wstring& version, const std::wstring& previous)
{
    // The version document, read the way the version check reads its copy.
    const auto document = FileOfAddress(folder, VersionIniUrl);
    if (!document || !ports.Files->FileExists(*document))
        return Refuse(L"no version document for " + VersionIniUrl);
    // An absent key reads as empty, which fails the comparison unless version is empty too.
    const std::wstring named = ports.Profile->ReadString(*document, L"version", L"currentversion", L"", 2048);
    if (named != version)
        return Refuse(L"the version document names '" + named + L"', not " + version);

    // The update, written and verified the way a download is.
    const auto program = FileOfAddress(folder, UpdateExeUrl);
    const auto bytes = program ? ports.Files->ReadAll(*program) : std::nullopt;
    // An empty update file is refused just like a missing one.
    if (!bytes || bytes->empty())
        return Refuse(L"no update program for " + UpdateExeUrl);
    std::vector<std::uint8_t> signature;
    const std::wstring signatureUrl = ports.Signatures->DetachedSignatureUrl(UpdateExeUrl);
    // An empty signature address means the signature is inside the program, so signature stays
    // empty.
    if (!signatureUrl.empty()) {
        const auto signatureFile = FileOfAddress(folder, signatureUrl);
        auto read = signatureFile ? ports.Files->ReadAll(*signatureFile) : std::nullopt;
        if (!read)
            return Refuse(L"no signature for " + signatureUrl);
        signature = std::move(*read);
    }
    // The random number keeps checks running in parallel from choosing the same temporary name.
    const std::wstring copy = IncludeTrailingDelimiter(ports.Folders->TempDir()) + L"zv-release-check-" +
                              std::to_wstring(std::random_device()()) + L".download";
    if (!ports.Files->WriteExecutable(copy, *bytes))
        return Refuse(L"cannot write " + copy);
    // Decided as a launcher of the previous version decides on its download.
    std::wstring refusal;
    {
        // checked goes out of scope before the copy is removed; an empty verdict text means the
        // update is taken.
        const TCheckedUpdate checked = CheckUpdateFile(*ports.Signatures, copy, signature, version, previous);
        refusal = UpdateVerdictText(checked, version, previous);
    }
    // Removed whether or not the verdict refused the update.
    ports.Files->RemoveFile(copy);
    if (!refusal.empty())
        return Refuse(refusal);
    Say(stdout, L"ok: " + VersionIniUrl + L" names " + version + L", " + UpdateExeUrl +
                    L" passes the verifier and carries that version");
    return 0;
}

} // namespace

// Each command is recognised only with its exact argument count; anything else prints usage and
// returns 2.
int RunReleaseCheck(const TPorts& ports, const std::vector<std::wstring>& arguments)
{
    const std::wstring command = arguments.empty() ? L"" : arguments[0];
    if (command == L"newer" && arguments.size() == 3) {
        try {
            return IsNewerVersion(arguments[1], arguments[2]) ? 0 : 1;
        } catch (const TConversionError& error) {
            // A version the comparison cannot convert becomes a refusal with code 1.
            return Refuse(FromUtf8(error.what()));
        }
    }
    if (command == L"addresses" && arguments.size() == 1) {
        Say(stdout, L"version " + VersionIniUrl);
        Say(stdout, L"update " + UpdateExeUrl);
        Say(stdout, L"signature " + ports.Signatures->DetachedSignatureUrl(UpdateExeUrl));
        return 0;
    }
    if (command == L"verify" && (arguments.size() == 3 || arguments.size() == 4))
        return Verify(ports, arguments[1], arguments[2], arguments.size() == 4 ? arguments[3] : L"0.0.0.0");
    Say(stderr, L"usage: zv_release_check newer OLD NEW | addresses | verify FOLDER VERSION [PREVIOUS]");
    return 2;
}
