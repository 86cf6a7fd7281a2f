/*
 * Keeps one refused update in the settings file as strings under the update section, and compares
 * a later bodiless probe against it. The writer and the reader share the key names and the mark on
 * header values. IsTheRefusedFile then decides from the record read back and from the probe's
 * status, validators and announced length.
 */
#include "update/RefusedUpdate.h"

#include "platform/IProfile.h"

namespace {

constexpr const wchar_t* VersionKey = L"refusedversion";
constexpr const wchar_t* ETagKey = L"refusedetag";
constexpr const wchar_t* LastModifiedKey = L"refusedmodified";
constexpr const wchar_t* SizeKey = L"refusedsize";
constexpr const wchar_t* SignatureKey = L"refusedsignature";
// Passed as the character limit for each profile read.
constexpr int ValueChars = 1024;
// Header values are kept behind a mark: the profile rules would take the
// quotes off an ETag such as "abc" and the blanks around any value.
constexpr const wchar_t* Mark = L"v:";

std::wstring Marked(const std::wstring& value)
{
    // An empty value stays empty, so a missing header is stored as nothing and reads back as
    // nothing; "abc" with its quotes is stored as v:"abc".
    return value.empty() ? value : Mark + value;
}

std::wstring Unmarked(const std::wstring& text)
{
    // Only text that starts with the mark yields a value, with the two mark characters cut off;
    // any other text reads as no value.
    return text.rfind(Mark, 0) == 0 ? text.substr(2) : std::wstring();
}

std::optional<std::uint64_t> SizeOf(const std::wstring& text)
{
    // At most 19 digits always fit in 64 bits, so stoull cannot throw here; a sign, blank or
    // letter gives no size.
    if (text.empty() || text.size() > 19 || text.find_first_not_of(L"0123456789") != std::wstring::npos)
        return std::nullopt;
    return std::stoull(text);
}

} // namespace

std::wstring SignatureText(const std::vector<std::uint8_t>& signature)
{
    static constexpr wchar_t Digits[] = L"0123456789abcdef";
    std::wstring text;
    text.reserve(signature.size() * 2);
    for (const std::uint8_t byte : signature) {
        // Lowercase hex, high nibble first: bytes 0x1F 0xA0 give "1fa0", and no signature gives
        // empty text.
        text.push_back(Digits[byte >> 4]);
        text.push_back(Digits[byte & 0xF]);
    }
    return text;
}

std::optional<TRefusedUpdate> ReadRefusedUpdate(const TPorts& ports, const std::wstring& settingsFile)
{
    if (settingsFile.empty())
        return std::nullopt;
    const auto read = [&](const wchar_t* key) {
        return ports.Profile->ReadString(settingsFile, RefusedUpdateSection, key, L"", ValueChars);
    };
    TRefusedUpdate refused;
    refused.Version = read(VersionKey);
    // No version means no record, whatever the other keys hold.
    if (refused.Version.empty())
        return std::nullopt;
    refused.Validators.ETag = Unmarked(read(ETagKey));
    refused.Validators.LastModified = Unmarked(read(LastModifiedKey));
    refused.Size = SizeOf(read(SizeKey));
    refused.Signature = read(SignatureKey);
    return refused;
}

void WriteRefusedUpdate(const TPorts& ports, const std::wstring& settingsFile, const TRefusedUpdate& refused)
{
    if (settingsFile.empty())
        return;
    const auto write = [&](const wchar_t* key, const std::wstring& value) {
        ports.Profile->WriteString(settingsFile, RefusedUpdateSection, key, value);
    };
    // The version last: a record cut short names no version, and is none.
    write(VersionKey, L"");
    write(ETagKey, Marked(refused.Validators.ETag));
    write(LastModifiedKey, Marked(refused.Validators.LastModified));
    write(SizeKey, refused.Size ? std::to_wstring(*refused.Size) : L"");
    write(SignatureKey, refused.Signature);
    write(VersionKey, refused.Version);
}

bool IsTheRefusedFile(const TRefusedUpdate& refused, const THttpResult& probe)
{
    if (probe.Status == 304)
        return true;
    if (probe.Status < 200 || probe.Status > 299)
        return false;
    const THttpValidators& seen = probe.Validators;
    // A recorded ETag decides alone, without the length.
    if (!refused.Validators.ETag.empty())
        return seen.ETag == refused.Validators.ETag;
    // A record without a size never matches on length, even when the probe announces none.
    const bool sameLength = refused.Size.has_value() && probe.AnnouncedLength == refused.Size;
    if (!refused.Validators.LastModified.empty())
        return seen.LastModified == refused.Validators.LastModified && sameLength;
    // With neither validator recorded, length alone decides: a 200 announcing 5000 bytes against a
    // recorded 5000 counts as the same file.
    return sameLength;
}
