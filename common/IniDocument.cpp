#include "platform/gtk/IniDocument.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// The section name of a header line "[name]", or nothing.
std::optional<std::string_view> SectionName(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    line.remove_prefix(1);
    const std::size_t close = line.rfind(']');
    return Trim(close == std::string_view::npos ? line : line.substr(0, close));
}

struct TKeyLine {
    std::string_view Key;
    std::optional<std::string_view> Value;
};

TKeyLine SplitKeyLine(std::string_view line)
{
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return {Trim(line), std::nullopt};
    return {Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

} // namespace

TIniDocument::TIniDocument(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        FPrefix = "\xEF\xBB\xBF";
        text.remove_prefix(3);
    }
    bool newlineSeen = false;
    std::size_t start = 0;
    FFinalNewline = text.empty();
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            FLines.emplace_back(text.substr(start));
            FFinalNewline = false;
            break;
        }
        FLines.emplace_back(text.substr(start, end - start));
        std::size_t next = end + 1;
        if (text[end] == '\r' && next < text.size() && text[next] == '\n')
            ++next;
        if (!newlineSeen) {
            FNewline = std::string(text.substr(end, next - end));
            newlineSeen = true;
        }
        start = next;
        FFinalNewline = true;
    }
}

TIniDocument::TLocation TIniDocument::Locate(std::string_view section, std::string_view key) const
{
    TLocation found;
    for (std::size_t i = 0; i < FLines.size(); ++i) {
        const auto name = SectionName(FLines[i]);
        if (!found.SectionLine) {
            if (name && SameName(*name, section)) {
                found.SectionLine = i;
                found.SectionEnd = i + 1;
            }
            continue;
        }
        if (name)
            break;
        if (!Trim(FLines[i]).empty())
            found.SectionEnd = i + 1;
        if (!found.KeyLine && SameName(SplitKeyLine(FLines[i]).Key, key) && SplitKeyLine(FLines[i]).Value)
            found.KeyLine = i;
    }
    return found;
}

std::optional<std::string> TIniDocument::Find(std::string_view section, std::string_view key) const
{
    const TLocation at = Locate(section, key);
    if (!at.KeyLine)
        return std::nullopt;
    std::string_view value = *SplitKeyLine(FLines[*at.KeyLine]).Value;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

void TIniDocument::Set(std::string_view section, std::string_view key, std::string_view value)
{
    const TLocation at = Locate(section, key);
    if (at.KeyLine) {
        const std::string& line = FLines[*at.KeyLine];
        FLines[*at.KeyLine] = line.substr(0, line.find('=') + 1) + std::string(value);
    } else if (at.SectionLine) {
        FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(at.SectionEnd),
                      std::string(key) + "=" + std::string(value));
    } else {
        FLines.push_back("[" + std::string(section) + "]");
        FLines.push_back(std::string(key) + "=" + std::string(value));
    }
    FFinalNewline = true;
}

std::string TIniDocument::Text() const
{
    std::string text = FPrefix;
    for (std::size_t i = 0; i < FLines.size(); ++i) {
        text += FLines[i];
        if (i + 1 < FLines.size() || FFinalNewline)
            text += FNewline;
    }
    return text;
}
