// The text of an INI file, read and edited with the Windows profile rules:
// section and key names compared without regard to ASCII case, blanks around
// names and values ignored, a value in matching quotes read without them.
// Works on the raw bytes, so lines it does not understand (bad UTF-8, NUL
// bytes, lines without "=") are kept exactly when the file is written back.
//
// A file that starts with a UTF-16 byte-order mark is read as UTF-16 and
// written back the same way; every other file is taken as 8-bit text (UTF-8
// for what this program writes). A new document is written as 8-bit text
// (ASCII for the program's own keys) with CR LF line ends.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TIniDocument {
public:
    explicit TIniDocument(std::string bytes);
    // The lines point into the document's own text: it is neither copied nor moved.
    TIniDocument(const TIniDocument&) = delete;
    TIniDocument& operator=(const TIniDocument&) = delete;

    // The value (UTF-8) of the first matching key in the first matching section.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    // The same, read straight from a file's bytes without building a document.
    static std::optional<std::string> FindIn(std::string bytes, std::string_view section, std::string_view key);
    // Replaces that value, or adds the key at the end of the section, or adds
    // the section at the end of the file. Names and value in UTF-8.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    // The file's bytes, in the encoding it was read in.
    std::string Text() const;

private:
    enum class TEncoding { Bytes, Utf16Le, Utf16Be };
    struct TDecoded {
        TEncoding Encoding = TEncoding::Bytes;
        std::string Prefix;
        std::string Body;
    };
    static TDecoded Decode(std::string bytes);
    std::string_view Keep(std::string line);

    TEncoding FEncoding = TEncoding::Bytes;
    std::string FPrefix;                 // byte-order mark, when there was one
    std::string FBody;                   // the text (UTF-8 when the file is UTF-16)
    std::deque<std::string> FWritten;    // lines made by Set
    std::vector<std::string_view> FLines;
    std::string FNewline = "\r\n";
    bool FFinalNewline = true;
};
