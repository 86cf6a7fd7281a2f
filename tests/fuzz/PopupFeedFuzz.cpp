// libFuzzer entry: any bytes as the feed text (read as UTF-8, as the HTTP
// client hands it over) through the parser and the announcement selection,
// and as values of the feed. Nothing may crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "announce/FeedValues.h"
#include "announce/PopupFeed.h"
#include "common/TextUtf8.h"
#include "platform/gtk/XmlParserLibxml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TLibxmlParser parser;
    const std::wstring text = FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    const TTimeOfDay now{2026, 6, 15, 12, 0, 0, 0};
    TPopupData popup;
    const bool selected = SelectPopupFromFeed(
        parser, text, now, [](std::int32_t id) { return id % 3 == 0; }, popup);
    if (selected && popup.PopupId % 3 == 0)
        __builtin_trap(); // an item from the history was selected
    (void)ReadFeedInteger(text);
    if (const auto date = ReadFeedDateTime(text); date && (date->Month < 1 || date->Month > 12 || date->Day < 1))
        __builtin_trap();
    return 0;
}
