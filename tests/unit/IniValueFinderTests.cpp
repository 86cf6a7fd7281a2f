#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "common/IniDocument.h"

namespace {

using namespace std::string_literals;

std::string Utf16(std::string_view ascii, bool bigEndian)
{
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : ascii) {
        out.push_back(bigEndian ? '\0' : c);
        out.push_back(bigEndian ? c : '\0');
    }
    return out;
}

// The file handed over in blocks of the given size.
std::optional<std::string> FindInBlocks(std::string_view file, std::size_t block, std::string_view section,
                                        std::string_view key)
{
    TIniValueFinder finder(section, key);
    for (std::size_t at = 0; at < file.size(); at += block)
        if (!finder.Feed(file.substr(at, block)))
            break;
    return finder.Finish();
}

// Read as the bytes go by, in blocks of any size, a file gives what the whole
// document gives: lines cut anywhere, CR LF split across two blocks, marks cut
// after their first byte.
TEST(IniValueFinder, GivesWhatTheDocumentGivesWhereverTheBlocksEnd)
{
    const std::string keys = "[Operate]\r\nAutoRun=1\r\n[History]\r\nPopupList=3,4,\r\n[Other]\r\nk=v\r\n";
    const std::string files[] = {
        keys,
        "  [ history ]  \r\n  popuplist  =  12,7,  \r\n[Other]\r\nk=v",
        "[History]\nPopupList=\"5,6,\"\n",
        "[History]\rPopupList='1,'\r[Other]\rk=v\r", // CR only
        "[History]\r\r\n\n\rPopupList=2,",           // mixed ends, no final one
        "; note\n\xff\xfe garbage\n=\n[\n]]]\n[History]\nno equals sign\nPopupList=3,\n",
        "[History]\nx=\0\0\nPopupList=4,\n\0\0\0"s,
        "[Historyx]\nPopupList=1,\n[History]\npopup=2\nPopupList =9\n",
        "[History]\nPopupList=8,\nPopupList=9,\n[History]\nPopupList=7,\n",
        "[History]\n[Other]\nPopupList=1,\n", // the key after the section ended
        "[History] trailing ] text\nPopupList=5,\n[History]\t\nPopupList=6,\n",
        "[History]PopupList=1,xxxx",
        "\t[History\n\t PopupList\t=\t\t\n k = v \n=\n",
        "\xEF\xBB\xBF" + keys,
        "\xEF\xBB" + keys, // half a mark: part of the first line
        Utf16(keys, false),
        Utf16(keys, true),
        Utf16("\xEF\xBB\xBF" + keys, false),
        "\xFF\xFE",
        "\xFF",
        "",
    };
    const std::pair<std::string, std::string> lookups[] = {
        {"History", "PopupList"}, {"Other", "k"}, {"operate", "AUTORUN"}, {"Other", ""}, {"", ""}, {"History", "x"}};
    for (const std::string& file : files) {
        const TIniDocument document(file);
        for (const auto& [section, key] : lookups) {
            const std::optional<std::string> expected = document.Find(section, key);
            for (const std::size_t block : {1u, 2u, 3u, 7u, 64u, 1u << 20}) {
                SCOPED_TRACE(testing::Message() << "file " << testing::PrintToString(file) << ", " << section << "/"
                                                << key << ", blocks of " << block);
                EXPECT_EQ(FindInBlocks(file, block, section, key), expected);
            }
            EXPECT_EQ(TIniDocument::FindIn(file, section, key), expected);
        }
    }
}

// Once the value is known, or the section has ended without it, no later
// byte is needed: a huge tail is not read.
TEST(IniValueFinder, StopsOnceTheValueIsDecided)
{
    struct TCase {
        const char* What;
        std::string Head;
        std::optional<std::string> Expected;
    };
    const TCase cases[] = {
        {"the key found", "[History]\r\nPopupList=3,\r\n", "3,"},
        {"the next section begins", "[History]\r\nOther=1\r\n[More]\r\n", std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TIniValueFinder finder("History", "PopupList");
        EXPECT_FALSE(finder.Feed(c.Head));
        EXPECT_FALSE(finder.Feed("PopupList=9,\r\n[History]\r\nPopupList=9,\r\n"));
        EXPECT_EQ(finder.Finish(), c.Expected);
    }
    TIniValueFinder waiting("History", "PopupList");
    EXPECT_TRUE(waiting.Feed("[History]\r\nPopupList=3,")); // the line may go on
    EXPECT_TRUE(waiting.Feed("4,"));
    EXPECT_FALSE(waiting.Feed("\n"));
    EXPECT_EQ(waiting.Finish(), "3,4,");
}

} // namespace
