#include <gtest/gtest.h>

#include <string>

#include "common/uSettingsFile.h"
#include "fakes/FakeProfile.h"

namespace {

// n entries of the ids first, first+1, ...
std::wstring Entries(int first, int n)
{
    std::wstring text;
    for (int i = 0; i < n; ++i)
        text += std::to_wstring(first + i) + L",";
    return text;
}

TEST(SettingsFile, HistoryTrimKeepsTheNewestEntries)
{
    struct TCase {
        std::wstring Before;
        int Id;
        std::wstring After;
    };
    const TCase cases[] = {
        {L"", 12, L"12,"},
        {L"12,", 7, L"12,7,"},
        {L"12,7,", 12, L"12,7,12,"},                  // a present id is stored again
        {Entries(1000, 49), 1049, Entries(1000, 50)}, // 250 characters: no trim
        {Entries(1000, 50), 1050, Entries(1021, 30)}, // cut on a boundary: one more entry goes
        {Entries(10, 83), 93, Entries(44, 50)},       // 249 + 3: cut splits an entry
        {Entries(10, 83), -5, Entries(44, 49) + L"-5,"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppendToHistory(c.Before, c.Id), c.After) << c.Before.size() << " + " << c.Id;
    // A hand-written value without commas: after the cut the first comma is the
    // new entry's own, so the whole value goes.
    EXPECT_EQ(AppendToHistory(std::wstring(300, L'7'), 1), L"");
}

TEST(SettingsFile, HistoryMembershipAndWriteOverProfile)
{
    TFakeProfile profile;
    const std::wstring file = L"lander.ini";
    EXPECT_FALSE(IsPopupInHistory(profile, file, 12));
    AddPopupToHistory(profile, file, 12);
    AddPopupToHistory(profile, file, 7);
    EXPECT_EQ(profile.ReadString(file, L"history", L"POPUPLIST", L"", 260), L"12,7,");
    struct TCase {
        std::wstring Stored;
        std::int32_t Id;
        bool Found;
    };
    const TCase cases[] = {
        {L"12,7,", 7, true},
        {L"12,7,", 12, true},
        {L"12,7,", 1, false},
        {L"12,7,", 2, false},
        {L"12,7", 7, true},    // last entry without its comma
        {L"12, 7,", 7, false}, // a blank after the comma
        {L"-3,", -3, true},
        {L"-3,", 3, false},
        {L"", 0, false},
        {Entries(100000, 40), 100039, false}, // beyond the 259 characters read
        {Entries(100000, 40), 100036, true},
    };
    for (const auto& c : cases) {
        profile.WriteString(file, L"History", L"PopupList", c.Stored);
        EXPECT_EQ(IsPopupInHistory(profile, file, c.Id), c.Found) << c.Id;
    }
}

} // namespace
