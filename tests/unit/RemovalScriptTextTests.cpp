// The batch removal script: the retrying lines in their order, CRLF line ends,
// a percent sign in a path kept literal, and no recursive removal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TextUtf8.h"
#include "setup/uUnInstall.h"

namespace {

std::vector<std::wstring> SplitCrLf(const std::wstring& text, bool& allCrLf)
{
    std::vector<std::wstring> lines;
    allCrLf = true;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) {
            allCrLf = false;
            lines.push_back(text.substr(start));
            break;
        }
        if (end == start || text[end - 1] != L'\r')
            allCrLf = false;
        lines.push_back(text.substr(start, end - start - (end > start && text[end - 1] == L'\r' ? 1 : 0)));
        start = end + 1;
    }
    return lines;
}

} // namespace

TEST(RemovalScriptText, BatchRetriesDeletionThenDeletesItself)
{
    const std::wstring exe = L"C:\\ProgramData\\Zenqo 100%\\vk\\vk.exe";
    const std::wstring dir = L"C:\\ProgramData\\Zenqo 100%\\vk";
    bool allCrLf = false;
    const auto lines = SplitCrLf(BuildBatchRemovalScript(exe, dir), allCrLf);
    EXPECT_TRUE(allCrLf);

    // These lines, in this order, with other lines allowed between them.
    const std::wstring expected[] = {
        L":try",
        L"if exist \"C:\\ProgramData\\Zenqo 100%%\\vk\\vk.exe\\*\" goto done",
        L"del /q /f \"C:\\ProgramData\\Zenqo 100%%\\vk\\vk.exe\"",
        L"if exist \"C:\\ProgramData\\Zenqo 100%%\\vk\\vk.exe\" goto try",
        L":done",
        L"rmdir \"C:\\ProgramData\\Zenqo 100%%\\vk\"",
        L"del %0",
    };
    std::size_t at = 0;
    for (const auto& line : expected) {
        while (at < lines.size() && lines[at] != line)
            ++at;
        ASSERT_LT(at, lines.size()) << "missing or out of order: " << ToUtf8(line);
        ++at;
    }
    EXPECT_EQ(lines.back(), L"del %0");
    // "/s" would follow a link planted in the folder.
    for (const auto& line : lines)
        EXPECT_EQ(line.find(L"/s"), std::wstring::npos) << ToUtf8(line);
}
