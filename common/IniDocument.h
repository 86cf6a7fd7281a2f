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

// One value found while a file's bytes go by, by the same rules as
// TIniDocument::Find, without keeping the file: only the lines that could be
// the section's header or the key's line are kept, and nothing after the
// value (or after the section, when it has no such key) is looked at. A file
// in UTF-16 is kept whole and read when it ends.
class TIniValueFinder {
public:
    TIniValueFinder(std::string_view section, std::string_view key);
    // The next bytes of the file. False once the value is decided: later bytes
    // cannot change it.
    bool Feed(std::string_view bytes);
    // The value, once the file has ended or Feed returned false.
    std::optional<std::string> Finish();

private:
    enum class THead { Pending, Bytes, Utf16Le, Utf16Be };
    enum class TPhase { SeekingSection, SeekingKey, Decided };
    enum class TLine { AtStart, Skipping, Keeping };
    TIniValueFinder(std::string_view section, std::string_view key, THead head);
    void Scan(std::string_view bytes);
    bool MayMatter(char first) const;
    void EndLine();

    std::string FSection;
    std::string FKey;
    THead FHead = THead::Pending;
    std::string FHeld; // the first bytes until the encoding is known; a UTF-16 file
    TPhase FPhase = TPhase::SeekingSection;
    TLine FLineState = TLine::AtStart;
    std::string FLine; // the line being kept, from its first non-blank byte
    std::optional<std::string> FValue;
};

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
    std::string FPrefix;              // byte-order mark, when there was one
    std::string FBody;                // the text (UTF-8 when the file is UTF-16)
    std::deque<std::string> FWritten; // lines made by Set
    std::vector<std::string_view> FLines;
    std::string FNewline = "\r\n";
    bool FFinalNewline = true;
};
