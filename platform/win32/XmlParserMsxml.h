// The XML parser port over the system's MSXML DOM document.
#pragma once

#include "platform/IXmlParser.h"

class TMsxmlParser final : public IXmlParser {
public:
    std::unique_ptr<IXmlDocument> ParseDocument(const std::wstring& text) override;
    std::unique_ptr<IXmlDocument> ParseBytes(std::span<const std::uint8_t> bytes) override;
};
