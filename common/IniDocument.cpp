#include "common/IniDocument.h"

#include <algorithm>
#include <cstring>

#include "common/TextUtf8.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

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

// UTF-16 bytes (an odd last byte dropped) as UTF-8.
std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian)
{
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto a = static_cast<unsigned char>(bytes[2 * i]);
        const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
        units[i] = static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    }
    return Utf16ToUtf8(units);
}

std::string Utf8ToUtf16Bytes(std::string_view text, bool bigEndian)
{
    std::string out;
    for (const char16_t unit : Utf8ToUtf16(text)) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        out.push_back(bigEndian ? high : low);
        out.push_back(bigEndian ? low : high);
    }
    return out;
}

// The lines of a text, split at CR LF, CR or LF; a final line end opens no
// further line.
class TLines {
public:
    explicit TLines(std::string_view text) : FText(text) {}
    class iterator {
    public:
        iterator(std::string_view text, std::size_t start) : FText(text), FStart(start) { FindEnd(); }
        std::string_view operator*() const { return FText.substr(FStart, FEnd - FStart); }
        iterator& operator++()
        {
            FStart = FEnd + (FEnd + 1 < FText.size() && FText[FEnd] == '\r' && FText[FEnd + 1] == '\n' ? 2 : 1);
            FindEnd();
            return *this;
        }
        bool operator!=(const iterator& other) const { return FStart != other.FStart; }

    private:
        void FindEnd()
        {
            if (FStart >= FText.size()) {
                FStart = FText.size();
                return;
            }
            FEnd = FStart;
            while (FEnd < FText.size() && FText[FEnd] != '\n' && FText[FEnd] != '\r')
                ++FEnd;
        }
        std::string_view FText;
        std::size_t FStart;
        std::size_t FEnd = 0;
    };
    iterator begin() const { return {FText, 0}; }
    iterator end() const { return {FText, FText.size()}; }

private:
    std::string_view FText;
};

struct TLocation {
    std::optional<std::size_t> SectionLine; // line of the section header
    std::size_t SectionEnd = 0;             // one past the section's last non-blank line
    std::optional<std::size_t> KeyLine;
    std::string_view KeyText; // the key's line
};

// Where section and key are, by the profile rules: the first section of the
// name, its first line with the key name and "=", its last non-blank line.
template <class TLineRange>
TLocation Locate(const TLineRange& lines, std::string_view section, std::string_view key)
{
    TLocation found;
    std::size_t i = 0;
    for (const std::string_view line : lines) {
        const auto name = SectionName(line);
        if (!found.SectionLine) {
            if (name && SameName(*name, section)) {
                found.SectionLine = i;
                found.SectionEnd = i + 1;
            }
        } else {
            if (name)
                break;
            if (!Trim(line).empty())
                found.SectionEnd = i + 1;
            if (!found.KeyLine) {
                const TKeyLine keyLine = SplitKeyLine(line);
                if (keyLine.Value && SameName(keyLine.Key, key)) {
                    found.KeyLine = i;
                    found.KeyText = line;
                }
            }
        }
        ++i;
    }
    return found;
}

// A value as read: without the quotes around it when they match.
std::string Unquoted(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

std::optional<std::string> ValueOf(const TLocation& at)
{
    if (!at.KeyLine)
        return std::nullopt;
    return Unquoted(*SplitKeyLine(at.KeyText).Value);
}

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// The line ends (CR or LF) of a text, asked for in increasing order: each of
// the two bytes is searched for once over the whole text, however its lines
// end (CR only, LF only, or both).
class TLineEnds {
public:
    explicit TLineEnds(std::string_view text) : FText(text) {}
    // The first line end at or after start, or npos.
    std::size_t From(std::size_t start) { return std::min(Next(FCr, '\r', start), Next(FLf, '\n', start)); }

private:
    std::size_t Next(std::size_t& cached, char byte, std::size_t start) const
    {
        if (cached == Unsearched || (cached != std::string_view::npos && cached < start)) {
            const void* found = std::memchr(FText.data() + start, byte, FText.size() - start);
            cached = found ? static_cast<std::size_t>(static_cast<const char*>(found) - FText.data())
                           : std::string_view::npos;
        }
        return cached;
    }
    static constexpr std::size_t Unsearched = std::string_view::npos - 1;
    std::string_view FText;
    std::size_t FCr = Unsearched; // where each byte was last found, npos: nowhere after
    std::size_t FLf = Unsearched;
};

} // namespace

TIniDocument::TDecoded TIniDocument::Decode(std::string bytes)
{
    TDecoded decoded;
    const std::string_view head(bytes.data(), bytes.size() < 3 ? bytes.size() : 3);
    if (head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF") {
        decoded.Encoding = head[0] == '\xFF' ? TEncoding::Utf16Le : TEncoding::Utf16Be;
        decoded.Prefix = std::string(head.substr(0, 2));
        decoded.Body = Utf16BytesToUtf8(std::string_view(bytes).substr(2), decoded.Encoding == TEncoding::Utf16Be);
    } else if (head == "\xEF\xBB\xBF") {
        decoded.Prefix = std::string(head);
        decoded.Body = std::move(bytes);
        decoded.Body.erase(0, 3);
    } else {
        decoded.Body = std::move(bytes);
    }
    return decoded;
}

std::optional<std::string> TIniDocument::FindIn(std::string bytes, std::string_view section, std::string_view key)
{
    TIniValueFinder finder(section, key);
    finder.Feed(bytes);
    return finder.Finish();
}

// --- the value found as the bytes go by -------------------------------------------------

TIniValueFinder::TIniValueFinder(std::string_view section, std::string_view key)
    : TIniValueFinder(section, key, THead::Pending)
{}

TIniValueFinder::TIniValueFinder(std::string_view section, std::string_view key, THead head)
    : FSection(section), FKey(key), FHead(head)
{}

bool TIniValueFinder::Feed(std::string_view bytes)
{
    if (FHead == THead::Pending) {
        // The byte-order marks, as TIniDocument reads them.
        const std::size_t take = std::min(bytes.size(), 3 - FHeld.size());
        FHeld.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        if (FHeld.size() >= 2 && (FHeld.compare(0, 2, "\xFF\xFE") == 0 || FHeld.compare(0, 2, "\xFE\xFF") == 0)) {
            FHead = FHeld[0] == '\xFF' ? THead::Utf16Le : THead::Utf16Be;
        } else if (FHeld.size() < 3) {
            return true;
        } else {
            FHead = THead::Bytes;
            if (FHeld != "\xEF\xBB\xBF")
                Scan(FHeld);
            FHeld.clear();
        }
    }
    if (FHead == THead::Utf16Le || FHead == THead::Utf16Be) {
        FHeld.append(bytes);
        return true;
    }
    Scan(bytes);
    return FPhase != TPhase::Decided;
}

std::optional<std::string> TIniValueFinder::Finish()
{
    if (FHead == THead::Utf16Le || FHead == THead::Utf16Be) {
        // The text of a UTF-16 file, read like one in 8 bits.
        TIniValueFinder text(FSection, FKey, THead::Bytes);
        text.Scan(Utf16BytesToUtf8(std::string_view(FHeld).substr(2), FHead == THead::Utf16Be));
        return text.Finish();
    }
    if (FHead == THead::Pending) {
        // A file of fewer than three bytes and no UTF-16 mark.
        FHead = THead::Bytes;
        Scan(FHeld);
    }
    if (FLineState == TLine::Keeping && FPhase != TPhase::Decided)
        EndLine();
    FLineState = TLine::AtStart;
    return FValue;
}

// Only a section header (first non-blank byte "[") can start or end the
// section, and inside it only a line that starts like the key can be its line.
bool TIniValueFinder::MayMatter(char first) const
{
    if (first == '[')
        return true;
    if (FPhase != TPhase::SeekingKey)
        return false;
    return FKey.empty() ? first == '=' : UpperAscii(first) == UpperAscii(FKey.front());
}

void TIniValueFinder::Scan(std::string_view bytes)
{
    TLineEnds lineEnds(bytes);
    std::size_t at = 0;
    while (at < bytes.size() && FPhase != TPhase::Decided) {
        if (FLineState == TLine::AtStart) {
            const char c = bytes[at];
            if (c == '\r' || c == '\n' || IsBlank(c)) {
                ++at; // a blank line, or the blanks a line starts with
                continue;
            }
            FLineState = MayMatter(c) ? TLine::Keeping : TLine::Skipping;
            FLine.clear();
        }
        const std::size_t end = lineEnds.From(at);
        if (FLineState == TLine::Keeping)
            FLine.append(bytes.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos)
            return;
        if (FLineState == TLine::Keeping)
            EndLine();
        FLineState = TLine::AtStart;
        at = end + 1;
    }
}

void TIniValueFinder::EndLine()
{
    const auto name = SectionName(FLine);
    if (FPhase == TPhase::SeekingSection) {
        if (name && SameName(*name, FSection))
            FPhase = TPhase::SeekingKey;
        return;
    }
    if (name) {
        FPhase = TPhase::Decided; // the next section: the key is not in the first one of the name
        return;
    }
    const TKeyLine line = SplitKeyLine(FLine);
    if (line.Value && SameName(line.Key, FKey)) {
        FValue = Unquoted(*line.Value);
        FPhase = TPhase::Decided;
    }
}

TIniDocument::TIniDocument(std::string bytes)
{
    TDecoded decoded = Decode(std::move(bytes));
    FEncoding = decoded.Encoding;
    FPrefix = std::move(decoded.Prefix);
    FBody = std::move(decoded.Body);

    const std::string_view text = FBody;
    FLines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    for (const std::string_view line : TLines(text))
        FLines.push_back(line);
    FFinalNewline = text.empty() || text.back() == '\n' || text.back() == '\r';
    const std::size_t first = text.find_first_of("\r\n");
    if (first != std::string_view::npos)
        FNewline = text.substr(first, 1 + (text[first] == '\r' && first + 1 < text.size() && text[first + 1] == '\n'));
}

std::optional<std::string> TIniDocument::Find(std::string_view section, std::string_view key) const
{
    return ValueOf(Locate(FLines, section, key));
}

std::string_view TIniDocument::Keep(std::string line)
{
    return FWritten.emplace_back(std::move(line));
}

void TIniDocument::Set(std::string_view section, std::string_view key, std::string_view value)
{
    const TLocation at = Locate(FLines, section, key);
    if (at.KeyLine) {
        const std::string_view line = FLines[*at.KeyLine];
        FLines[*at.KeyLine] = Keep(std::string(line.substr(0, line.find('=') + 1)) + std::string(value));
    } else if (at.SectionLine) {
        FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(at.SectionEnd),
                      Keep(std::string(key) + "=" + std::string(value)));
    } else {
        FLines.push_back(Keep("[" + std::string(section) + "]"));
        FLines.push_back(Keep(std::string(key) + "=" + std::string(value)));
    }
    FFinalNewline = true;
}

std::string TIniDocument::Text() const
{
    std::string text;
    for (std::size_t i = 0; i < FLines.size(); ++i) {
        text += FLines[i];
        if (i + 1 < FLines.size() || FFinalNewline)
            text += FNewline;
    }
    if (FEncoding == TEncoding::Bytes)
        return FPrefix + text;
    return FPrefix + Utf8ToUtf16Bytes(text, FEncoding == TEncoding::Utf16Be);
}
