// The announcement selection over this build's real XML parser: the same
// table of feeds must select the same item on every backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "announce/PopupFeed.h"
#include "common/TextUtf8.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/XmlParserMsxml.h"
using TBackendXmlParser = TMsxmlParser;
#else
#include "platform/gtk/XmlParserLibxml.h"
using TBackendXmlParser = TLibxmlParser;
#endif

namespace {

// Fixed moment that every start and end time in the case table is measured against: an end of
// 2026-06-15 11:59:59 lies one second before it, and a start of 2027-06-15 12:00:00 lies a year
// ahead.
const TTimeOfDay Now{2026, 6, 15, 12, 0, 0, 500};

// Wraps the given item markup in the declaration and the notice and list elements, so that each
// case writes only its items. The declaration names UTF-8, but here it is only text inside a wide
// string.
std::wstring Feed(const std::wstring& items)
{
    return L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<notice>\n <list>\n" + items + L" </list>\n</notice>\n";
}

// One row of the selection table: the feed as text, the ids the history already holds, and the
// item expected to be chosen.
struct TSelectionCase {
    const char* Name;
    std::wstring FeedText;
    std::vector<std::int32_t> History;
    std::optional<TPopupData> Expected; // nothing: no item selected
};

// Builds an expected result. The defaults of delay -1 and width and height 0 are what the table
// expects from an item that carries none of those elements.
TPopupData Selected(std::wstring url, std::int32_t id, std::int32_t delay = -1, std::int32_t width = 0,
                    std::int32_t height = 0)
{
    return TPopupData{std::move(url), id, delay, width, height};
}

std::wstring DeepNesting(std::size_t bytes)
{
    std::wstring text = L"<notice><list><item><url>";
    const std::wstring open = L"<a>";
    // The extra 64 covers the last "<a>", which can carry the text up to two characters past the
    // target, so the loop never has to reallocate.
    text.reserve(bytes + 64);
    while (text.size() < bytes)
        text += open;
    return text;
}

std::vector<TSelectionCase> SelectionCases()
{
    // The table fixes the selection rules. Items are tried in document order, and the first one
    // that has a url, is within its start and end times and whose exact id is not in the history
    // is chosen. A start or end bound counts only when it reads as a full date and time. A missing
    // or unreadable id reads as 0, while a delay out of range gives -1. Any nested element or
    // comment inside a field that is read, any document type and any text that is not well formed
    // all select nothing.
    return {
        {"first item in the history, second due",
         Feed(L"<item><url>http://a/1</url><id>7</id></item>\n<item><url>http://a/2</url><id>8</id><delay>5000</delay>"
              L"<width>400</width><height>300</height></item>\n"),
         {7},
         Selected(L"http://a/2", 8, 5000, 400, 300)},
        {"history entry of another id does not match inside it",
         Feed(L"<item><url>http://a/1</url><id>7</id></item>\n"),
         {17, 77},
         Selected(L"http://a/1", 7)},
        {"start a year ahead is not due; the next item is",
         Feed(L"<item><url>http://a/1</url><id>1</id><starttime>2027-06-15 12:00:00</starttime></item>\n"
              L"<item><url>http://a/2</url><id>2</id><starttime>2026-06-15 12:00:00</starttime></item>\n"),
         {},
         Selected(L"http://a/2", 2)},
        {"start a year ahead without a time of day sets no bound",
         Feed(L"<item><url>http://a/1</url><id>1</id><starttime>2027-06-15</starttime></item>\n"),
         {},
         Selected(L"http://a/1", 1)},
        {"end one second ago is passed over",
         Feed(L"<item><url>http://a/1</url><id>1</id><endtime>2026-06-15 11:59:59</endtime></item>\n"),
         {},
         std::nullopt},
        {"end equal to now is due",
         Feed(L"<item><url>http://a/1</url><id>1</id><endtime>2026-06-15 12:00:00</endtime></item>\n"),
         {},
         Selected(L"http://a/1", 1)},
        {"end empty, ten characters or unreadable sets no bound",
         Feed(L"<item><url>http://a/1</url><id>1</id><endtime/></item>\n"
              L"<item><url>http://a/2</url><id>2</id><endtime>2020-01-01</endtime></item>\n"
              L"<item><url>http://a/3</url><id>3</id><endtime>yesterday at noon</endtime></item>\n"),
         {1, 2},
         Selected(L"http://a/3", 3)},
        {"dates in other forms set no bound",
         Feed(L"<item><url>http://a/1</url><id>1</id><endtime>2020/01/01 10:00:00</endtime></item>\n"
              L"<item><url>http://a/2</url><id>2</id><starttime>15-06-2027 12:00:00</starttime></item>\n"
              L"<item><url>http://a/3</url><id>3</id><starttime>2027-02-30 12:00:00</starttime></item>\n"),
         {1, 2},
         Selected(L"http://a/3", 3)},
        {"one-digit fields and no seconds still read",
         Feed(L"<item><url>http://a/1</url><id>1</id><endtime>2026-6-15 11:59</endtime></item>\n"
              L"<item><url>http://a/2</url><id>2</id><starttime>2026-6-15 9:5:0</starttime></item>\n"),
         {},
         Selected(L"http://a/2", 2)},
        {"missing or unreadable id reads as 0",
         Feed(
             L"<item><url>http://a/1</url><id>abc</id></item>\n<item><url>http://a/2</url></item>\n"
             L"<item><url>http://a/3</url><id>2147483648</id></item>\n<item><url>http://a/4</url><id>-5</id></item>\n"),
         {0},
         Selected(L"http://a/4", -5)},
        {"delay zero stays zero, an unreadable width reads 0",
         Feed(L"<item><url>http://a/1</url><id>1</id><delay>0</delay><width>x</width></item>\n"),
         {},
         Selected(L"http://a/1", 1, 0, 0, 0)},
        {"delay out of range and extreme widths",
         Feed(L"<item><url>http://a/1</url><id>1</id><delay>99999999999</delay><width>-2147483648</width>"
              L"<height>2147483647</height></item>\n"),
         {},
         Selected(L"http://a/1", 1, -1, -2147483647 - 1, 2147483647)},
        {"item without url is passed over, empty url is selected",
         Feed(L"<item><id>1</id></item>\n<item><url></url><id>2</id></item>\n"),
         {},
         Selected(L"", 2)},
        {"url as CDATA with layout around it, entities and non-ASCII text",
         Feed(L"<item><url>\n  <![CDATA[http://a/?x=1&y=<2>]]>\n</url><id>1</id></item>\n"
              L"<item><url>http://a/?x=1&amp;y=&#20844;\u544a</url><id>2</id></item>\n"),
         {1},
         Selected(L"http://a/?x=1&y=\u516c\u544a", 2)},
        {"cdata url kept as written",
         Feed(L"<item><url><![CDATA[http://a/?x=1&y=<2>]]></url><id>1</id></item>\n"),
         {},
         Selected(L"http://a/?x=1&y=<2>", 1)},
        {"nested element in url selects nothing, though a later item is due",
         Feed(L"<item><url>http://a/<b>1</b></url><id>1</id></item>\n<item><url>http://a/2</url><id>2</id></item>\n"),
         {},
         std::nullopt},
        {"comment inside a read element selects nothing",
         Feed(L"<item><url>http://a/1</url><id>1<!-- one --></id></item>\n"),
         {},
         std::nullopt},
        {"nested element in a property of a passed-over item does not matter",
         Feed(L"<item><url>http://a/1</url><id>1</id><delay><x/></delay></item>\n"
              L"<item><url>http://a/2</url><id>2</id></item>\n"),
         {1},
         Selected(L"http://a/2", 2)},
        {"item names, other children, attributes and any document element name",
         L"<feed version=\"2\"><meta><list><item><url>http://wrong/</url></item></list></meta>"
         L"<list><!-- c --><?pi x?>text<x><url kind=\"a\">http://a/1</url><other><url>http://wrong/</url></other>"
         L"<id>9</id></x></list><list><e><url>http://wrong/2</url></e></list></feed>",
         {},
         Selected(L"http://a/1", 9)},
        {"no list", L"<notice><items><item><url>http://a/1</url></item></items></notice>", {}, std::nullopt},
        {"empty list", L"<notice><list/></notice>", {}, std::nullopt},
        {"prefixed list is another name",
         L"<n xmlns:p=\"urn:x\"><p:list><i><url>u</url></i></p:list></n>",
         {},
         std::nullopt},
        {"empty body", L"", {}, std::nullopt},
        {"not XML", L"<html><body>502 Bad Gateway<br></body></html>", {}, std::nullopt},
        {"plain text", L"Service unavailable", {}, std::nullopt},
        {"document type with an internal entity",
         L"<?xml version=\"1.0\"?><!DOCTYPE n [<!ENTITY u \"http://a/1\">]><n><list><i><url>&u;</url></i></list></n>",
         {},
         std::nullopt},
        {"document type with an external entity",
         L"<?xml version=\"1.0\"?><!DOCTYPE n [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>"
         L"<n><list><i><url>&x;</url></i></list></n>",
         {},
         std::nullopt},
        {"entity expansion bomb",
         L"<?xml version=\"1.0\"?><!DOCTYPE n [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         L"<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
         L"<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
         L"<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]>"
         L"<n><list><i><url>&h;</url></i></list></n>",
         {},
         std::nullopt},
        {"undeclared entity", L"<n><list><i><url>&u;</url></i></list></n>", {}, std::nullopt},
        {"ten megabytes of nesting", DeepNesting(10u << 20), {}, std::nullopt},
    };
}

// Each test gets its own instance of the parser that this platform builds with.
class FeedSelection : public ::testing::Test {
protected:
    TBackendXmlParser Parser;
};

TEST_F(FeedSelection, SelectsTheFirstDueItemNotShownBefore)
{
    // Every row runs in a single test, and SCOPED_TRACE tags each failure with the row's name.
    for (const TSelectionCase& c : SelectionCases()) {
        SCOPED_TRACE(c.Name);
        // Every field starts at a value that no row expects, so a field the selection failed to
        // write shows up as "stale" or 99.
        TPopupData data{L"stale", 99, 99, 99, 99};
        const auto inHistory = [&](std::int32_t id) {
            return std::find(c.History.begin(), c.History.end(), id) != c.History.end();
        };
        // The history callback answers by membership in the row's list; SelectPopupFromFeed fills
        // data and reports whether an item was chosen.
        const bool selected = SelectPopupFromFeed(Parser, c.FeedText, Now, inHistory, data);
        // ASSERT ends the whole test at the first row whose outcome differs, because comparing the
        // fields of a selection that never happened would only add noise.
        ASSERT_EQ(selected, c.Expected.has_value());
        // A row that expects nothing leaves data unchecked, whatever it holds.
        if (!c.Expected)
            continue;
        // The URLs are compared as UTF-8 so that a mismatch prints as readable text.
        EXPECT_EQ(ToUtf8(data.PopupUrl), ToUtf8(c.Expected->PopupUrl));
        EXPECT_EQ(data.PopupId, c.Expected->PopupId);
        EXPECT_EQ(data.PopupDelay, c.Expected->PopupDelay);
        EXPECT_EQ(data.PopupWidth, c.Expected->PopupWidth);
        EXPECT_EQ(data.PopupHeight, c.Expected->PopupHeight);
    }
}

TEST_F(FeedSelection, HistoryIsAskedAfreshForEachCandidate)
{
    // The history changes between two parses of the same feed (the window
    // recorded the first item meanwhile): the second parse moves on.
    const std::wstring feed =
        Feed(L"<item><url>http://a/1</url><id>1</id></item>\n<item><url>http://a/2</url><id>2</id></item>\n");
    // The test changes this list between the two parses, and the callback reads it on every call.
    std::vector<std::int32_t> history;
    std::vector<std::int32_t> asked;
    const auto inHistory = [&](std::int32_t id) {
        // Each id the selection asks about is recorded, so the order and count of the queries can
        // be checked at the end.
        asked.push_back(id);
        return std::find(history.begin(), history.end(), id) != history.end();
    };
    TPopupData data;
    // First parse: id 1 is not yet in the history, so it is chosen after a single query.
    ASSERT_TRUE(SelectPopupFromFeed(Parser, feed, Now, inHistory, data));
    EXPECT_EQ(data.PopupId, 1);
    // Stands in for the window recording the item it has just shown.
    history.push_back(data.PopupId);
    ASSERT_TRUE(SelectPopupFromFeed(Parser, feed, Now, inHistory, data));
    EXPECT_EQ(data.PopupId, 2);
    // The sequence 1, 1, 2 shows that the second parse asks again about id 1 instead of
    // remembering the earlier answer, and that neither parse queries beyond the item it chooses.
    EXPECT_EQ(asked, (std::vector<std::int32_t>{1, 1, 2}));
}

TEST_F(FeedSelection, ParserKeepsTextAndRefusesDocumentTypes)
{
    // The root holds, in order, whitespace text, an element with an attribute, a CDATA section and
    // a comment.
    const auto document = Parser.ParseDocument(L"<r>  <a x=\"1\"> t </a><![CDATA[c]]><!--k--></r>");
    ASSERT_NE(document, nullptr);
    const auto root = document->DocumentElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(ToUtf8(root->Name()), "r");
    std::vector<std::pair<TXmlNodeKind, std::string>> children;
    // Elements are recorded by name and every other node by value, which gives each child kind one
    // string to compare.
    for (auto child = root->FirstChild(); child; child = child->NextSibling())
        children.emplace_back(child->Kind(),
                              ToUtf8(child->Kind() == TXmlNodeKind::Element ? child->Name() : child->Value()));
    // The leading two spaces survive as a text node, and the comment is reported as Other with an
    // empty value. The text inside the a element is not looked at.
    const std::vector<std::pair<TXmlNodeKind, std::string>> expected{{TXmlNodeKind::Text, "  "},
                                                                     {TXmlNodeKind::Element, "a"},
                                                                     {TXmlNodeKind::CData, "c"},
                                                                     {TXmlNodeKind::Other, ""}};
    EXPECT_EQ(children, expected);
    // A document type declaration makes the whole parse return null, even a bare one with no
    // entities; a mismatched closing tag does the same.
    EXPECT_EQ(Parser.ParseDocument(L"<!DOCTYPE r><r/>"), nullptr);
    EXPECT_EQ(Parser.ParseDocument(L"<r><a></r>"), nullptr);
}

// Windows' MSXML reads GB2312; Wine's does not.
bool UnderWine()
{
#ifdef _WIN32
    // The check looks for the wine_get_version export in ntdll. On platforms other than Windows
    // the answer is always false, so no row is ever skipped there.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

// The feed as its bytes came: one item whose address carries Chinese text,
// behind the given start (declaration or byte-order mark), in the bytes of
// its encoding.
std::string BytesFeed(const std::string& start, const std::string& title, const std::string& path)
{
    // The pieces are joined byte for byte with no conversion, so the title and path keep exactly
    // the encoding of their row. Id 3 is the value every accepted row checks.
    return start + "<notice><list><item><title>" + title + "</title><url>http://a/" + path +
           "</url><id>3</id></item></list></notice>";
}

std::string Utf16LittleEndian(const std::string& ascii)
{
    // The FF FE byte-order mark is followed by each ASCII byte paired with a zero high byte; "ab",
    // for example, becomes FF FE 61 00 62 00.
    std::string bytes = "\xff\xfe";
    for (char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

TEST_F(FeedSelection, ReadsTheFeedsBytesInTheEncodingItDeclares)
{
    // 新春活动 (U+65B0 U+6625 U+6D3B U+52A8) in GBK/GB2312 and in UTF-8;
    // 喆 (U+5586) is in GBK only.
    const std::string gbkTitle = "\xd0\xc2\xb4\xba\xbb\xee\xb6\xaf";
    const std::string gbkPath = "\xd0\xc2\xb4\xba\x86\xb4";
    const std::string utf8Title = "\xe6\x96\xb0\xe6\x98\xa5\xe6\xb4\xbb\xe5\x8a\xa8";
    const std::string utf8Path = "\xe6\x96\xb0\xe6\x98\xa5\xe5\x96\x86";
    // The URL that each readable row built from gbkPath or utf8Path must yield.
    const std::wstring chinesePath = L"http://a/\u65b0\u6625\u5586";
    const std::string gbkDeclared = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n";
    const std::string utf8Declared = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const std::string bom = "\xef\xbb\xbf";
    // WineKnows defaults to true, and only the GB2312 row sets it to false.
    const struct {
        const char* Name;
        std::string Bytes;
        std::optional<std::wstring> Url; // nothing: refused
        bool WineKnows = true;           // Wine's MSXML knows the encoding (see the README's Windows notes)
    } cases[] = {
        {"GBK", BytesFeed(gbkDeclared, gbkTitle, gbkPath), chinesePath},
        {"GBK, lower case and single quotes", BytesFeed("<?xml version='1.0' encoding='gbk'?>", gbkTitle, gbkPath),
         chinesePath},
        {"GB2312", BytesFeed("<?xml version=\"1.0\" encoding=\"GB2312\"?>", gbkTitle, "\xd0\xc2\xb4\xba"),
         L"http://a/\u65b0\u6625", false},
        {"UTF-8", BytesFeed(utf8Declared, utf8Title, utf8Path), chinesePath},
        {"UTF-8 without a declaration", BytesFeed("", utf8Title, utf8Path), chinesePath},
        {"UTF-8 with a byte-order mark", BytesFeed(bom, utf8Title, utf8Path), chinesePath},
        {"UTF-8 with a byte-order mark and a declaration", BytesFeed(bom + utf8Declared, utf8Title, utf8Path),
         chinesePath},
        {"UTF-16 with a byte-order mark",
         Utf16LittleEndian("<notice><list><item><url>http://a/1</url><id>3</id></item></list></notice>"),
         L"http://a/1"},
        {"declares UTF-8, is GBK", BytesFeed(utf8Declared, gbkTitle, gbkPath), std::nullopt},
        {"no declaration, is GBK", BytesFeed("", gbkTitle, gbkPath), std::nullopt},
        {"declares an encoding nobody knows", BytesFeed("<?xml version=\"1.0\" encoding=\"x-zenqo-none\"?>", "t", "1"),
         std::nullopt},
        {"declaration only", gbkDeclared, std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Rows that the backend cannot read under Wine are skipped there rather than failed.
        if (!c.WineKnows && UnderWine())
            continue; // shown over the port instead (PopupManager.TheFeedsBytesReachTheParserAsTheyCame)
        // The bytes are copied into a uint8_t vector so that the call goes to the overload of
        // SelectPopupFromFeed that takes raw bytes and leaves decoding to the parser.
        const std::vector<std::uint8_t> bytes(c.Bytes.begin(), c.Bytes.end());
        TPopupData data;
        // The history never holds anything, so the lone item is chosen whenever its bytes decode.
        const bool selected = SelectPopupFromFeed(
            Parser, std::span<const std::uint8_t>(bytes), Now, [](std::int32_t) { return false; }, data);
        // A refused row must select nothing: bytes that contradict their declaration, an unknown
        // encoding, a declaration alone or empty input.
        ASSERT_EQ(selected, c.Url.has_value());
        if (!c.Url)
            continue;
        EXPECT_EQ(ToUtf8(data.PopupUrl), ToUtf8(*c.Url));
        // The id shows that the whole item was read, not only its url.
        EXPECT_EQ(data.PopupId, 3);
    }
}

} // namespace
