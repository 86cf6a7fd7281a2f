// Choosing the announcement to show from the feed document.
//
// The document element may have any name; its first child element "list"
// holds the items, one per child node in document order. An item's properties
// are its first child elements of the names "url", "id", "starttime",
// "endtime", "delay", "width" and "height", each holding plain text. The first
// item that has a "url", is not in the history and is due now is selected.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "announce/TPopupData.h"
#include "platform/IClock.h"

class IXmlParser;

using TIsInHistory = std::function<bool(std::int32_t id)>;

// Parses the feed text and selects an item into data (which is cleared first).
// Returns true when an item was selected. False for text that is refused by
// the parser, a feed without items, no due item, or a property that read
// anything but plain text (then nothing is selected, whatever came before).
// isInHistory is asked for every candidate item that gets that far. Never
// throws; url and id of the last item looked at may be left in data on false.
bool SelectPopupFromFeed(IXmlParser& parser, const std::wstring& feedText, const TTimeOfDay& now,
                         const TIsInHistory& isInHistory, TPopupData& data);
// The same for the feed's bytes as they came, read in the encoding the
// document declares (see IXmlParser::ParseBytes).
bool SelectPopupFromFeed(IXmlParser& parser, std::span<const std::uint8_t> feedBytes, const TTimeOfDay& now,
                         const TIsInHistory& isInHistory, TPopupData& data);
