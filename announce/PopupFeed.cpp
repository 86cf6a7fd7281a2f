/*
 * Picks the announcement out of a parsed feed. SelectFromParsed clears the result, runs the parser
 * and turns any exception into false. SelectFromDocument walks the items of "list", and the Child
 * helpers read each property through PlainText, whose ENotPlainText aborts the whole selection.
 * Integer and date properties are read with the FeedValues functions, and IsDue compares the
 * bounds with the given local time.
 */
#include "announce/PopupFeed.h"

#include <memory>
#include <optional>
#include <stdexcept>

#include "announce/FeedValues.h"
#include "platform/IXmlParser.h"

namespace {

// An element that was to hold plain text holds something else.
class ENotPlainText : public std::runtime_error {
public:
    ENotPlainText() : std::runtime_error("element does not hold plain text") {}
};

constexpr std::size_t BoundMinLength = 11; // a date alone ("yyyy-MM-dd") sets no bound

bool IsXmlBlank(const std::wstring& text)
{
    for (wchar_t c : text)
        if (c != L' ' && c != L'\t' && c != L'\r' && c != L'\n')
            return false;
    return true;
}

std::unique_ptr<IXmlNode> FindChildElement(const IXmlNode& parent, const std::wstring& name)
{
    for (auto child = parent.FirstChild(); child; child = child->NextSibling())
        if (child->Kind() == TXmlNodeKind::Element && child->Name() == name)
            return child;
    return nullptr;
}

// The text of an element holding nothing, one text node or one CDATA section.
// Blank text between the parts of an element is layout, not content.
std::wstring PlainText(const IXmlNode& element)
{
    std::optional<std::wstring> text;
    for (auto child = element.FirstChild(); child; child = child->NextSibling()) {
        const TXmlNodeKind kind = child->Kind();
        // Any other kind of child, such as an element or a comment, throws rather than being
        // skipped, so one malformed property fails the whole feed.
        if (kind != TXmlNodeKind::Text && kind != TXmlNodeKind::CData)
            throw ENotPlainText();
        std::wstring value = child->Value();
        // Only blank text nodes are skipped. A blank CDATA section counts as content, and a second
        // non-blank part throws.
        if (kind == TXmlNodeKind::Text && IsXmlBlank(value))
            continue;
        if (text)
            throw ENotPlainText();
        text = std::move(value);
    }
    return text.value_or(std::wstring());
}

// The plain text of the named child, or nothing when there is no such child.
std::optional<std::wstring> ChildText(const IXmlNode& item, const std::wstring& name)
{
    const auto child = FindChildElement(item, name);
    if (!child)
        return std::nullopt;
    return PlainText(*child);
}

std::int32_t ChildInteger(const IXmlNode& item, const std::wstring& name, std::int32_t fallback)
{
    const auto text = ChildText(item, name);
    if (!text)
        return fallback;
    // A value that is not a 32-bit integer falls back the same as a missing child. The callers'
    // fallbacks are 0 for id, -1 for delay, and 0 for width and height.
    return ReadFeedInteger(*text).value_or(fallback);
}

// A start or end bound: nothing when absent, too short to carry a time of
// day, or not a date and time.
std::optional<TTimeOfDay> ChildBound(const IXmlNode& item, const std::wstring& name)
{
    const auto text = ChildText(item, name);
    // With BoundMinLength 11, "2024-05-01" (10 characters) sets no bound. A bound that is present
    // but unreadable is treated as absent too.
    if (!text || text->size() < BoundMinLength)
        return std::nullopt;
    return ReadFeedDateTime(*text);
}

bool HasChildNodes(const IXmlNode& node)
{
    return node.FirstChild() != nullptr;
}

bool IsDue(const IXmlNode& item, const TTimeOfDay& now)
{
    const auto start = ChildBound(item, L"starttime");
    // Both bounds are inclusive: an item whose start or end equals now to the second is due.
    if (start && CompareToSecond(*start, now) > 0)
        return false;
    const auto end = ChildBound(item, L"endtime");
    return !end || CompareToSecond(*end, now) >= 0;
}

bool SelectFromDocument(const IXmlDocument& document, const TTimeOfDay& now, const TIsInHistory& isInHistory,
                        TPopupData& data)
{
    const auto root = document.DocumentElement();
    if (!root || !HasChildNodes(*root))
        return false;
    const auto list = FindChildElement(*root, L"list");
    if (!list)
        return false;
    for (auto item = list->FirstChild(); item; item = item->NextSibling()) {
        // Nodes without children are skipped. This passes over blank text between items and over
        // empty elements.
        if (!HasChildNodes(*item))
            continue;
        const auto url = ChildText(*item, L"url");
        if (!url)
            continue;
        // url and id are stored before the history and due checks, which is why a false result may
        // leave them set.
        data.PopupUrl = *url;
        data.PopupId = ChildInteger(*item, L"id", 0);
        // The history is asked before IsDue, so the bounds of an item already shown are never
        // read.
        if (isInHistory(data.PopupId))
            continue;
        if (!IsDue(*item, now))
            continue;
        data.PopupDelay = ChildInteger(*item, L"delay", -1);
        data.PopupWidth = ChildInteger(*item, L"width", 0);
        data.PopupHeight = ChildInteger(*item, L"height", 0);
        return true;
    }
    return false;
}

} // namespace

namespace {

template <class TParse>
bool SelectFromParsed(const TParse& parse, const TTimeOfDay& now, const TIsInHistory& isInHistory, TPopupData& data)
{
    // Cleared before parsing, so a document the parser refuses leaves every field empty.
    data = TPopupData{};
    try {
        const auto document = parse();
        if (!document)
            return false;
        return SelectFromDocument(*document, now, isInHistory, data);
    } catch (...) {
        return false;
    }
}

} // namespace

bool SelectPopupFromFeed(IXmlParser& parser, const std::wstring& feedText, const TTimeOfDay& now,
                         const TIsInHistory& isInHistory, TPopupData& data)
{
    return SelectFromParsed([&] { return parser.ParseDocument(feedText); }, now, isInHistory, data);
}

bool SelectPopupFromFeed(IXmlParser& parser, std::span<const std::uint8_t> feedBytes, const TTimeOfDay& now,
                         const TIsInHistory& isInHistory, TPopupData& data)
{
    return SelectFromParsed([&] { return parser.ParseBytes(feedBytes); }, now, isInHistory, data);
}
