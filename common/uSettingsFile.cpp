/*
 * Reads and writes the settings file through the profile port: the announcement history and the
 * auto-run choice. The history is read whole. IsPopupInHistory searches it, and AddPopupToHistory
 * rewrites it through AppendToHistory. The ports overloads resolve the settings path on every
 * call, which may create the data folder.
 */
#include "common/uSettingsFile.h"

#include "common/DecimalText.h"
#include "common/uPublicUnit.h"
#include "platform/IProfile.h"

namespace {

constexpr int HistoryBufferChars = 260;
constexpr std::size_t HistoryLimit = 250;
constexpr std::size_t HistoryCut = 100;

std::wstring ReadHistory(const IProfile& profile, const std::wstring& iniFile)
{
    return profile.ReadString(iniFile, HistorySection, PopupListKey, L"", HistoryBufferChars);
}

} // namespace

std::wstring AppendToHistory(const std::wstring& history, std::int32_t id)
{
    std::wstring value = history + DecimalText(id) + L",";
    // Past 250 characters, the first 100 go. Then everything up to the next comma goes too, so a
    // cut entry is dropped whole. A 251-character value thus ends up at most 151 characters long.
    if (value.size() > HistoryLimit) {
        value.erase(0, HistoryCut);
        const std::size_t comma = value.find(L',');
        if (comma != std::wstring::npos)
            value.erase(0, comma + 1);
    }
    return value;
}

bool IsPopupInHistory(const IProfile& profile, const std::wstring& iniFile, std::int32_t id)
{
    // The commas added at both ends let the first and last entries match, and they stop id 12 from
    // matching an entry 112.
    const std::wstring all = L"," + ReadHistory(profile, iniFile) + L",";
    return all.find(L"," + DecimalText(id) + L",") != std::wstring::npos;
}

void AddPopupToHistory(IProfile& profile, const std::wstring& iniFile, std::int32_t id)
{
    profile.WriteString(iniFile, HistorySection, PopupListKey, AppendToHistory(ReadHistory(profile, iniFile), id));
}

bool IsPopupInHistory(const TPorts& ports, std::int32_t id)
{
    return IsPopupInHistory(*ports.Profile, GetSettingsFilePath(ports), id);
}

void AddPopupToHistory(const TPorts& ports, std::int32_t id)
{
    AddPopupToHistory(*ports.Profile, GetSettingsFilePath(ports), id);
}

void WriteAutoRunChoice(const TPorts& ports, bool registered)
{
    ports.Profile->WriteString(GetSettingsFilePath(ports), OperateSection, AutoRunKey, registered ? L"1" : L"0");
}
