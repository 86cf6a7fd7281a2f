// The text of an INI file, read and edited with the Windows profile rules:
// section and key names compared without regard to ASCII case, blanks around
// names and values ignored, a value in matching quotes read without them.
// Works on the raw bytes, so lines it does not understand (bad UTF-8, NUL
// bytes, lines without "=") are kept exactly when the file is written back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TIniDocument {
public:
    explicit TIniDocument(std::string_view text);
    // The value of the first matching key in the first matching section.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    // Replaces that value, or adds the key at the end of the section, or adds
    // the section at the end of the file.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    std::string Text() const;

private:
    struct TLocation {
        std::optional<std::size_t> SectionLine;  // line of the section header
        std::size_t SectionEnd = 0;              // one past the section's last non-blank line
        std::optional<std::size_t> KeyLine;
    };
    TLocation Locate(std::string_view section, std::string_view key) const;

    std::string FPrefix;                 // byte-order mark, when there was one
    std::vector<std::string> FLines;
    std::string FNewline = "\n";
    bool FFinalNewline = true;
};
