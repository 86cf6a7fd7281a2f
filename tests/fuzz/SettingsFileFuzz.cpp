// libFuzzer entry: any bytes as a settings file, then one value written into
// it. A value read as the file's blocks go by is the one the whole document
// gives. What is written reads back the same after the file is read anew; every
// other key that could be read before the write reads the same after it; a
// file written once comes back unchanged when read and written again.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/IniDocument.h"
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

// A name or value as a caller of the profile port passes it: UTF-8 of a wide
// string, one line, no blanks around it, not wrapped in quotes (those are
// read without them).
std::string OneLine(const std::string& text, std::string_view forbidden)
{
    std::string out;
    for (char c : ToUtf8(FromUtf8(text)))
        if (c != '\r' && c != '\n' && c != '\0' && forbidden.find(c) == std::string_view::npos)
            out.push_back(c);
    for (;;) {
        out = std::string(Trim(out));
        if (out.size() < 2 || (out.front() != '"' && out.front() != '\'') || out.back() != out.front())
            return out;
        out.pop_back();
    }
}

bool SameName(std::string_view a, std::string_view b)
{
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

// The section and key names of the file's key lines, as candidates to look up
// (the document decides what is really found).
std::vector<std::pair<std::string, std::string>> CandidateKeys(std::string_view text)
{
    std::vector<std::pair<std::string, std::string>> keys;
    std::string section;
    std::size_t start = 0;
    while (start <= text.size() && keys.size() < 64) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = Trim(text.substr(start, end - start));
        if (!line.empty() && line.front() == '[') {
            const std::size_t close = line.rfind(']');
            section =
                std::string(Trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
        } else if (const std::size_t equals = line.find('='); equals != std::string_view::npos) {
            keys.emplace_back(section, std::string(Trim(line.substr(0, equals))));
        }
        start = end + 1;
    }
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string section = OneLine(input.ConsumeRandomLengthString(40), "[]");
    const std::string key = OneLine(input.ConsumeRandomLengthString(40), "=[;");
    const std::string value = OneLine(input.ConsumeRandomLengthString(300), "");
    const auto block = input.ConsumeIntegralInRange<std::size_t>(1, 64);
    const std::string file = input.ConsumeRemainingBytesAsString();

    TIniDocument before(file);
    const auto readInBlocks = [&file, block](std::string_view inSection, std::string_view name) {
        TIniValueFinder finder(inSection, name);
        for (std::size_t at = 0; at < file.size() && finder.Feed(std::string_view(file).substr(at, block));
             at += block) {
        }
        return finder.Finish();
    };
    if (readInBlocks(section, key) != before.Find(section, key))
        __builtin_trap(); // the value read block by block is not the document's
    for (const auto& [otherSection, otherKey] : CandidateKeys(file))
        if (readInBlocks(otherSection, otherKey) != before.Find(otherSection, otherKey))
            __builtin_trap();
    if (section.empty() || key.empty())
        return 0;

    TIniDocument changed(file);
    changed.Set(section, key, value);
    const std::string written = changed.Text();
    const TIniDocument reread(written);

    const std::optional<std::string> back = reread.Find(section, key);
    if (!back || *back != value)
        __builtin_trap(); // the value written does not read back

    for (const auto& [otherSection, otherKey] : CandidateKeys(file)) {
        if (SameName(otherSection, section) && SameName(otherKey, key))
            continue; // the key that was written
        if (before.Find(otherSection, otherKey) != reread.Find(otherSection, otherKey))
            __builtin_trap(); // another key changed or was lost by the write
    }

    if (TIniDocument(written).Text() != written)
        __builtin_trap(); // a written file does not come back as it was
    return 0;
}
