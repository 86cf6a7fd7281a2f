/*
 * Splits a command line into arguments and recognises start modes by the first argument.
 * Characters 1 to 32 (controls and space) separate arguments, and double quotes group text and are
 * dropped. The split ends at the first pass that gathers nothing. Only the uninstall check ignores
 * ASCII case.
 */
#include "common/CommandLine.h"

#include "common/AsciiCase.h"
#include "platform/ICommandLine.h"

namespace {

bool IsSeparator(wchar_t c)
{
    return c != 0 && static_cast<unsigned>(c) <= 32;
}

} // namespace

std::vector<std::wstring> SplitCommandLine(std::wstring_view line)
{
    // A NUL ends the line, as it ends the system's command-line string.
    line = line.substr(0, line.find(L'\0'));
    std::vector<std::wstring> result;
    std::size_t i = 0;
    for (;;) {
        for (;;) {
            while (i < line.size() && IsSeparator(line[i]))
                ++i;
            // An empty quoted pair between separators is skipped, because its empty argument would
            // end the split; a "" b gives a and b.
            if (i + 1 < line.size() && line[i] == L'"' && line[i + 1] == L'"')
                i += 2;
            else
                break;
        }
        std::wstring argument;
        while (i < line.size() && !IsSeparator(line[i])) {
            if (line[i] == L'"') {
                ++i;
                while (i < line.size() && line[i] != L'"')
                    argument.push_back(line[i++]);
                // An unclosed quote runs to the end of the line.
                if (i < line.size())
                    ++i;
            } else {
                argument.push_back(line[i++]);
            }
        }
        // Reached at the end of the line, or when only a lone quote remains.
        if (argument.empty())
            break;
        result.push_back(std::move(argument));
    }
    return result;
}

bool IsUninstallMode(const std::vector<std::wstring>& arguments)
{
    return !arguments.empty() && AsciiLowerCase(arguments[0]) == UninstallSwitch;
}

bool IsUninstallMode(const TPorts& ports)
{
    return IsUninstallMode(ports.CommandLine->Arguments());
}

bool IsAutoRunStart(const std::vector<std::wstring>& arguments)
{
    return !arguments.empty() && arguments[0] == AutoRunSwitch;
}

bool IsUpdateVersionStart(const std::vector<std::wstring>& arguments)
{
    return !arguments.empty() && arguments[0] == UpdateVersionSwitch;
}
