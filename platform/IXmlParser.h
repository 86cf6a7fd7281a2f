// A read-only XML document tree, parsed from text or bytes held in memory.
//
// The parser refuses what a feed never needs: a document type declaration
// (so no entity is declared, expanded or loaded from anywhere), nesting deeper
// than MaxDepth, and text that is not a well-formed document. Whitespace is
// kept as it stands in the text, so both backends give the same tree.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

enum class TXmlNodeKind { Element, Text, CData, Other };

class IXmlNode {
public:
    virtual ~IXmlNode() = default;
    virtual TXmlNodeKind Kind() const = 0;
    // Qualified element name ("prefix:local" when it has a prefix); empty for
    // nodes that are not elements.
    virtual std::wstring Name() const = 0;
    // The characters of a text or CDATA node; empty for other nodes.
    virtual std::wstring Value() const = 0;
    // The first child and the next sibling in document order, or null.
    virtual std::unique_ptr<IXmlNode> FirstChild() const = 0;
    virtual std::unique_ptr<IXmlNode> NextSibling() const = 0;
};

class IXmlDocument {
public:
    virtual ~IXmlDocument() = default;
    // The document element, or null when there is none.
    virtual std::unique_ptr<IXmlNode> DocumentElement() const = 0;
};

class IXmlParser {
public:
    static constexpr int MaxDepth = 256;
    virtual ~IXmlParser() = default;
    // The parsed document, or null when the text is refused. Nodes keep their
    // document alive. Callable on any thread; each call stands alone.
    virtual std::unique_ptr<IXmlDocument> ParseDocument(const std::wstring& text) = 0;
    // The same for a document as it came over the wire: its bytes are read in
    // the encoding the document itself gives (a byte-order mark, else the
    // encoding of its XML declaration, else UTF-8). Also null when the
    // encoding is unknown or the bytes are not text in it.
    virtual std::unique_ptr<IXmlDocument> ParseBytes(std::span<const std::uint8_t> bytes) = 0;
};
