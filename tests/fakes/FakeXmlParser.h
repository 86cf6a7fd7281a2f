// An XML parser that refuses every text (as the real one refuses what is not
// a well-formed document) and keeps what it was given. Tests that read feeds
// use the real parser.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/IXmlParser.h"

class TRefusingXmlParser final : public IXmlParser {
public:
    std::vector<std::wstring> Given;
    std::unique_ptr<IXmlDocument> ParseDocument(const std::wstring& text) override
    {
        Given.push_back(text);
        return nullptr;
    }
    std::vector<std::vector<std::uint8_t>> GivenBytes;
    std::unique_ptr<IXmlDocument> ParseBytes(std::span<const std::uint8_t> bytes) override
    {
        GivenBytes.emplace_back(bytes.begin(), bytes.end());
        return nullptr;
    }
};
