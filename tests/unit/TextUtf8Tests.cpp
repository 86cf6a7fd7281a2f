#include <gtest/gtest.h>

#include <string>

#include "common/AsciiCase.h"
#include "common/Paths.h"
#include "common/TextUtf8.h"

namespace {

// Builds a wide string from code points, as the platform's wchar_t holds them.
std::wstring Wide(std::u32string_view points)
{
    std::wstring out;
    for (char32_t c : points) {
        if (sizeof(wchar_t) == 2 && c >= 0x10000) {
            out.push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<wchar_t>(c));
        }
    }
    return out;
}

TEST(TextUtf8, ValidTextRoundTrips)
{
    struct TCase {
        std::u32string Points;
        std::string Utf8;
    };
    const TCase cases[] = {
        {U"", ""},
        {U"lander.ini", "lander.ini"},
        {U"\u00e9", "\xc3\xa9"},
        {U"Zenqo\u6e38\u620f\u4e2d\u5fc3", "Zenqo\xe6\xb8\xb8\xe6\x88\x8f\xe4\xb8\xad\xe5\xbf\x83"},
        {U"\U0001F600x", "\xf0\x9f\x98\x80x"},
        {U"\u07ff\u0800\uffff\U00010000\U0010FFFF", "\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"},
    };
    for (const auto& c : cases) {
        const std::wstring wide = Wide(c.Points);
        EXPECT_EQ(ToUtf8(wide), c.Utf8);
        EXPECT_EQ(FromUtf8(c.Utf8), wide);
    }
}

TEST(TextUtf8, MalformedBytesBecomeReplacementCharacters)
{
    struct TCase {
        std::string Utf8;
        std::u32string Points;
    };
    const TCase cases[] = {
        {"a\xff"
         "b",
         U"a\ufffdb"},       // byte that never starts a sequence
        {"\xc3", U"\ufffd"}, // cut short at the end
        {"\xe6\xb8"
         "A",
         U"\ufffdA"},                    // cut short by an ASCII byte
        {"\xc0\xaf", U"\ufffd\ufffd"},   // overlong form
        {"\xe0\x80\xaf", U"\ufffd"},     // overlong three-byte form
        {"\xed\xa0\x80", U"\ufffd"},     // encoded surrogate
        {"\xf4\x90\x80\x80", U"\ufffd"}, // past U+10FFFF
        {"\x80\x80", U"\ufffd\ufffd"},   // stray continuation bytes
        {std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FromUtf8(c.Utf8), Wide(c.Points)) << "input of " << c.Utf8.size() << " bytes";
}

TEST(TextUtf8, UnpairedSurrogatesBecomeReplacementCharacters)
{
    std::wstring lone;
    lone.push_back(static_cast<wchar_t>(0xD800));
    lone.push_back(L'x');
    lone.push_back(static_cast<wchar_t>(0xDC00));
    EXPECT_EQ(ToUtf8(lone), "\xef\xbf\xbdx\xef\xbf\xbd");
}

TEST(AsciiCase, OnlyAsciiLettersChangeCase)
{
    EXPECT_EQ(AsciiLowerCase(L"/UnInst\u00c4\u0130"), L"/uninst\u00c4\u0130");
    EXPECT_EQ(AsciiUpperCase(L"s12\u00e4z"), L"S12\u00e4Z");
    EXPECT_TRUE(AsciiSameText(L"History", L"hISTORY"));
    EXPECT_FALSE(AsciiSameText(L"\u00c4", L"\u00e4"));
    EXPECT_FALSE(AsciiSameText(L"Key", L"Keys"));
    EXPECT_LT(AsciiCompareText(L"abc", L"ABD"), 0);
    EXPECT_GT(AsciiCompareText(L"b", L"A"), 0);
}

TEST(Paths, DelimiterAndParts)
{
    const std::wstring d(1, PathDelim);
    const std::wstring file = d + L"data" + d + L"Zenqo" + d + L"vk.exe";
    EXPECT_EQ(IncludeTrailingDelimiter(d + L"data"), d + L"data" + d);
    EXPECT_EQ(IncludeTrailingDelimiter(d + L"data" + d), d + L"data" + d);
    EXPECT_EQ(IncludeTrailingDelimiter(L""), d);
    EXPECT_EQ(ExcludeTrailingDelimiter(d + L"data" + d), d + L"data");
    EXPECT_EQ(ExcludeTrailingDelimiter(d + L"data"), d + L"data");
    EXPECT_EQ(ExtractFileName(file), L"vk.exe");
    EXPECT_EQ(ExtractFilePath(file), d + L"data" + d + L"Zenqo" + d);
    EXPECT_EQ(ExtractFileDir(file), d + L"data" + d + L"Zenqo");
    EXPECT_EQ(ExtractFileName(L"vk.exe"), L"vk.exe");
    EXPECT_EQ(ExtractFilePath(L"vk.exe"), L"");
}

} // namespace
