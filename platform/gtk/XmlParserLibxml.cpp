// libxml2 reads from memory with the network off, no DTD loaded, no entity
// substituted, its default depth limit and without its huge-document mode. A
// document type declaration stops the parse before any of it is read.
#include "platform/gtk/XmlParserLibxml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>

#include "common/TextUtf8.h"

namespace {

using TDocOwner = std::shared_ptr<xmlDoc>;

struct TParserCtxtDeleter {
    void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};
using TParserCtxtOwner = std::unique_ptr<xmlParserCtxt, TParserCtxtDeleter>;

std::wstring FromXmlText(const xmlChar* text)
{
    return text ? FromUtf8(reinterpret_cast<const char*>(text)) : std::wstring();
}

class TLibxmlNode final : public IXmlNode {
public:
    TLibxmlNode(TDocOwner doc, xmlNode* node) : FDoc(std::move(doc)), FNode(node) {}

    TXmlNodeKind Kind() const override
    {
        switch (FNode->type) {
        case XML_ELEMENT_NODE:
            return TXmlNodeKind::Element;
        case XML_TEXT_NODE:
            return TXmlNodeKind::Text;
        case XML_CDATA_SECTION_NODE:
            return TXmlNodeKind::CData;
        default:
            return TXmlNodeKind::Other;
        }
    }

    std::wstring Name() const override
    {
        if (FNode->type != XML_ELEMENT_NODE)
            return {};
        std::wstring name = FromXmlText(FNode->name);
        if (FNode->ns && FNode->ns->prefix)
            name = FromXmlText(FNode->ns->prefix) + L":" + name;
        return name;
    }

    std::wstring Value() const override
    {
        if (FNode->type != XML_TEXT_NODE && FNode->type != XML_CDATA_SECTION_NODE)
            return {};
        return FromXmlText(FNode->content);
    }

    std::unique_ptr<IXmlNode> FirstChild() const override
    {
        return FNode->type == XML_ELEMENT_NODE ? Wrap(FNode->children) : nullptr;
    }

    std::unique_ptr<IXmlNode> NextSibling() const override { return Wrap(FNode->next); }

private:
    std::unique_ptr<IXmlNode> Wrap(xmlNode* node) const
    {
        return node ? std::make_unique<TLibxmlNode>(FDoc, node) : nullptr;
    }

    TDocOwner FDoc;
    xmlNode* FNode;
};

class TLibxmlDocument final : public IXmlDocument {
public:
    explicit TLibxmlDocument(TDocOwner doc) : FDoc(std::move(doc)) {}

    std::unique_ptr<IXmlNode> DocumentElement() const override
    {
        xmlNode* root = xmlDocGetRootElement(FDoc.get());
        return root ? std::make_unique<TLibxmlNode>(FDoc, root) : nullptr;
    }

private:
    TDocOwner FDoc;
};

// Replaces the handler of "<!DOCTYPE ...>": the parse stops there.
void RefuseDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    xmlStopParser(static_cast<xmlParserCtxt*>(context));
}

constexpr int ParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Parses size bytes at data; encoding: the bytes' encoding, or null for what
// the document declares.
std::unique_ptr<IXmlDocument> ParseMemory(const char* data, std::size_t size, const char* encoding)
{
    if (size > static_cast<std::size_t>(INT_MAX))
        return nullptr;
    TParserCtxtOwner ctxt(xmlNewParserCtxt());
    if (!ctxt)
        return nullptr;
    ctxt->sax->internalSubset = RefuseDocumentType;
    TDocOwner doc(xmlCtxtReadMemory(ctxt.get(), data, static_cast<int>(size), nullptr, encoding, ParseOptions),
                  xmlFreeDoc);
    if (!doc || ctxt->errNo == XML_ERR_USER_STOP || !ctxt->wellFormed || doc->intSubset || doc->extSubset)
        return nullptr;
    return std::make_unique<TLibxmlDocument>(std::move(doc));
}

} // namespace

TLibxmlParser::TLibxmlParser()
{
    xmlInitParser();
}

std::unique_ptr<IXmlDocument> TLibxmlParser::ParseDocument(const std::wstring& text)
{
    const std::string utf8 = ToUtf8(text);
    return ParseMemory(utf8.data(), utf8.size(), "UTF-8");
}

std::unique_ptr<IXmlDocument> TLibxmlParser::ParseBytes(std::span<const std::uint8_t> bytes)
{
    // Without an encoding from outside, libxml2 takes the byte-order mark,
    // else the declaration, else UTF-8, and stops at bytes the encoding does
    // not allow.
    return ParseMemory(reinterpret_cast<const char*>(bytes.data()), bytes.size(), nullptr);
}
