#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/CommandLine.h"

namespace {

using TArgs = std::vector<std::wstring>;

TEST(CommandLine, SplitsThePlatformWay)
{
    struct TCase {
        std::wstring Line;
        TArgs Expected;
    };
    const TCase cases[] = {
        {L"", {}},
        {L"prog", {L"prog"}},
        {L"prog /uninst", {L"prog", L"/uninst"}},
        {L"\"C:\\Program Files\\vk.exe\" updateversion", {L"C:\\Program Files\\vk.exe", L"updateversion"}},
        {L"prog \t  a\x01"
         L"b\x1f"
         L"c",
         {L"prog", L"a", L"b", L"c"}},                  // codes 1..32 separate
        {L"prog \"/uninst\"", {L"prog", L"/uninst"}},   // quotes dropped
        {L"prog a\"b c\"d", {L"prog", L"ab cd"}},       // a run inside an argument
        {L"prog \"open run", {L"prog", L"open run"}},   // run to the end
        {L"prog \"\"/autorun", {L"prog", L"/autorun"}}, // empty pair at the start skipped
        {L"prog \"\" /autorun", {L"prog", L"/autorun"}},
        {L"prog a\"\"b", {L"prog", L"ab"}}, // empty pair inside an argument
        {L"prog \"\"", {L"prog"}},
        {L"prog \" \" x", {L"prog", L" ", L"x"}},
        {std::wstring(L"prog a\0b", 8), {L"prog", L"a"}},           // NUL ends the line
        {L"prog \u00e4\u6e38 z", {L"prog", L"\u00e4\u6e38", L"z"}}, // non-ASCII is not a separator
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommandLine(c.Line), c.Expected) << "line of " << c.Line.size() << " characters";
}

TEST(CommandLine, StartModesLookAtTheFirstArgumentOnly)
{
    struct TCase {
        TArgs Args;
        bool Uninstall;
        bool AutoRun;
        bool UpdateVersion;
    };
    const TCase cases[] = {
        {{}, false, false, false},
        {{L"/uninst"}, true, false, false},
        {{L"/UNINST"}, true, false, false},
        {{L"/UnInSt", L"x"}, true, false, false},
        {{L"x", L"/uninst"}, false, false, false},
        {{L"/uninstall"}, false, false, false},
        {{L"/autorun"}, false, true, false},
        {{L"/Autorun"}, false, false, false},
        {{L"updateversion"}, false, false, true},
        {{L"UpdateVersion"}, false, false, false},
        {{L"/\u0130ninst"}, false, false, false}, // only A..Z change case
    };
    for (const auto& c : cases) {
        const std::wstring first = c.Args.empty() ? L"(none)" : c.Args[0];
        EXPECT_EQ(IsUninstallMode(c.Args), c.Uninstall) << first.size();
        EXPECT_EQ(IsAutoRunStart(c.Args), c.AutoRun) << first.size();
        EXPECT_EQ(IsUpdateVersionStart(c.Args), c.UpdateVersion) << first.size();
    }
    // The quoted switch goes through the split first.
    TArgs args = SplitCommandLine(L"prog \"/Uninst\"");
    args.erase(args.begin());
    EXPECT_TRUE(IsUninstallMode(args));
}

} // namespace
