/*
 * Applies the escaping and Exec-quoting rules of desktop-entry files and reads the keys of their
 * main group. Writing goes BuildExec then EscapeValue; reading goes ParseMainGroup, which applies
 * UnescapeValue, then SplitExec, so each pair undoes the other. For example the words /opt/a b and
 * 50% become "/opt/a b" "50%%", and SplitExec turns that back into the same two words, with
 * TakePercent folding the doubled percent.
 */
#include "platform/gtk/DesktopEntry.h"

namespace DesktopEntry {

namespace {

// At a '%' at exec[i]: "%%" gives one '%'; any other field code expands to
// nothing here. Leaves i on the code's last character.
void TakePercent(const std::string& exec, std::size_t& i, std::string& word)
{
    // A '%' at the very end is dropped. Otherwise i moves onto the code's letter and only "%%"
    // adds anything, so %f or %u vanish from the word.
    if (i + 1 == exec.size())
        return;
    if (exec[++i] == '%')
        word.push_back('%');
}

} // namespace

std::string EscapeValue(const std::string& value)
{
    std::string out;
    for (char c : value) {
        // clang-format off
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out.push_back(c);
        }
        // clang-format on
    }
    // A leading blank would be taken for spacing around '='.
    if (!out.empty() && out.front() == ' ')
        out.replace(0, 1, "\\s");
    return out;
}

std::string UnescapeValue(const std::string& value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out.push_back(value[i]);
            continue;
        }
        // clang-format off
        switch (value[++i]) {
        case 's': out.push_back(' '); break;
        case 'n': out.push_back('\n'); break;
        case 't': out.push_back('\t'); break;
        case 'r': out.push_back('\r'); break;
        case '\\': out.push_back('\\'); break;
        // An unknown escape such as \q is kept whole, both characters.
        default: out.push_back('\\'); out.push_back(value[i]); break;
        }
        // clang-format on
    }
    return out;
}

std::string BuildExec(const std::vector<std::string>& words)
{
    std::string out;
    for (const auto& word : words) {
        if (!out.empty())
            out.push_back(' ');
        // Every word is quoted, even one without blanks, so an empty word is written as "" and
        // splits back to an empty word.
        out.push_back('"');
        for (char c : word) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                out.push_back('\\');
            if (c == '%')
                out.push_back('%');
            out.push_back(c);
        }
        out.push_back('"');
    }
    return out;
}

std::optional<std::vector<std::string>> SplitExec(const std::string& exec)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        // Inside quotes only the four escapable characters may follow a backslash; outside quotes
        // a backslash is an ordinary character.
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\') {
                if (i + 1 == exec.size())
                    return std::nullopt;
                const char next = exec[++i];
                if (next != '"' && next != '`' && next != '$' && next != '\\')
                    return std::nullopt;
                word.push_back(next);
            } else if (c == '%') {
                TakePercent(exec, i, word);
            } else {
                word.push_back(c);
            }
        } else if (c == ' ' || c == '\t') {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            // A quote opens within the same word, so a"b c"d is the one word ab cd; inWord is set
            // first so that "" still yields an empty word.
            inWord = true;
            if (c == '"')
                quoted = true;
            else if (c == '%')
                TakePercent(exec, i, word);
            else
                word.push_back(c);
        }
    }
    // An empty or all-blank exec gives an empty list, not nullopt.
    if (quoted)
        return std::nullopt;
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

std::optional<std::map<std::string, std::string>> ParseMainGroup(const std::string& text)
{
    std::map<std::string, std::string> keys;
    bool found = false;
    bool inMain = false;
    std::size_t start = 0;
    // Running while start equals the size reads a last line that has no newline; a text ending in
    // a newline just adds an empty line, which is skipped.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // Any other group header leaves the main group, and a repeated [Desktop Entry] header
            // enters it again. A header with no keys still gives an empty map rather than nullopt.
            inMain = line == "[Desktop Entry]";
            found = found || inMain;
            continue;
        }
        const std::size_t eq = line.find('=');
        if (!inMain || eq == std::string::npos)
            continue;
        std::string key = line.substr(0, eq);
        while (!key.empty() && key.back() == ' ')
            key.pop_back();
        std::size_t valueStart = eq + 1;
        while (valueStart < line.size() && line[valueStart] == ' ')
            ++valueStart;
        // emplace keeps the first value when a key repeats; keys such as Name[de] are stored as
        // written.
        keys.emplace(key, UnescapeValue(line.substr(valueStart)));
    }
    if (!found)
        return std::nullopt;
    return keys;
}

} // namespace DesktopEntry
