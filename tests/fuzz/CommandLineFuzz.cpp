// libFuzzer entry: any text as a command line. The split never yields an
// empty argument or a double quote; the arguments, each written back in
// quotes, split to the same list; and the hand-over's own line (a program
// path in quotes, then "updateversion") always starts an update hand-over.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/CommandLine.h"
#include "common/TextUtf8.h"

namespace {

std::wstring Quoted(const std::vector<std::wstring>& arguments)
{
    std::wstring line;
    for (const auto& argument : arguments)
        line += (line.empty() ? L"\"" : L" \"") + argument + L"\"";
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::wstring line = FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::vector<std::wstring> arguments = SplitCommandLine(line);
    for (const auto& argument : arguments)
        if (argument.empty() || argument.find_first_of(std::wstring(L"\"\0", 2)) != std::wstring::npos)
            __builtin_trap();
    if (SplitCommandLine(Quoted(arguments)) != arguments)
        __builtin_trap();
    (void)IsUninstallMode(arguments);
    (void)IsAutoRunStart(arguments);

    // Any path the system could report (no quote, no NUL) survives the hand-over's line.
    std::wstring path;
    for (wchar_t c : line)
        if (c != L'"' && c != L'\0')
            path.push_back(c);
    if (!path.empty()) {
        const std::vector<std::wstring> handOver = SplitCommandLine(L"\"" + path + L"\" " + UpdateVersionSwitch);
        if (handOver.size() != 2 || handOver[0] != path ||
            !IsUpdateVersionStart(std::vector<std::wstring>(handOver.begin() + 1, handOver.end())))
            __builtin_trap();
    }
    return 0;
}
