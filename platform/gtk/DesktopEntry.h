// Text rules of desktop-entry files: escaping of string values and the
// quoting of the Exec key's command line.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace DesktopEntry {

// A string value as written after "Key=": backslash, newline, tab and CR escaped.
std::string EscapeValue(const std::string& value);
std::string UnescapeValue(const std::string& value);

// An Exec value (before EscapeValue): every word in double quotes with ", `, $
// and \ escaped, and % doubled so no word reads as a field code.
std::string BuildExec(const std::vector<std::string>& words);
// The words of an Exec value (after UnescapeValue); nullopt when a quote is
// left open or an escape is not one of the allowed ones.
std::optional<std::vector<std::string>> SplitExec(const std::string& exec);

// The keys of the [Desktop Entry] group, values unescaped; nullopt when the
// text has no such group.
std::optional<std::map<std::string, std::string>> ParseMainGroup(const std::string& text);

} // namespace DesktopEntry
