// The XML parser port over libxml2.
#pragma once

#include "platform/IXmlParser.h"

class TLibxmlParser final : public IXmlParser {
public:
    TLibxmlParser();
    std::unique_ptr<IXmlDocument> ParseDocument(const std::wstring& text) override;
    std::unique_ptr<IXmlDocument> ParseBytes(std::span<const std::uint8_t> bytes) override;
};
