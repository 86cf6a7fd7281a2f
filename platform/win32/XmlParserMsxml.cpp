// MSXML loads the text synchronously with validation, external resources and
// document type declarations off, whitespace kept as it stands, and its
// element depth limited. COM is initialised for the calling thread for as
// long as any document or node of a parse lives.
#include "platform/win32/XmlParserMsxml.h"

#include <windows.h>
#include <msxml2.h>
#include <oleauto.h>

#include <climits>
#include <cstring>

#include "platform/win32/ComApartment.h"
#include "platform/win32/ComPtr.h"
#include "platform/win32/ComValues.h"

namespace {

// Msxml2.DOMDocument.6.0, then the version 3 document.
constexpr CLSID ClsidDomDocument60 = {0x88d96a05, 0xf192, 0x11d4, {0xa6, 0x5f, 0x00, 0x40, 0x96, 0x32, 0x51, 0xe5}};
constexpr CLSID ClsidDomDocument30 = {0xf5078f32, 0xc551, 0x11d3, {0x89, 0xb9, 0x00, 0x00, 0xf8, 0x1f, 0xe2, 0x21}};
constexpr IID IidXmlDomDocument2 = {0x2933bf95, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};

// COM for this thread; uninitialised when the last holder goes.
using TApartmentRef = std::shared_ptr<TComApartment>;

class TMsxmlNode final : public IXmlNode {
public:
    TMsxmlNode(TApartmentRef apartment, TComPtr<IXMLDOMNode> node)
        : FApartment(std::move(apartment)), FNode(std::move(node))
    {}

    TXmlNodeKind Kind() const override
    {
        DOMNodeType type = NODE_INVALID;
        if (FAILED(FNode->get_nodeType(&type)))
            return TXmlNodeKind::Other;
        switch (type) {
        case NODE_ELEMENT:
            return TXmlNodeKind::Element;
        case NODE_TEXT:
            return TXmlNodeKind::Text;
        case NODE_CDATA_SECTION:
            return TXmlNodeKind::CData;
        default:
            return TXmlNodeKind::Other;
        }
    }

    std::wstring Name() const override
    {
        if (Kind() != TXmlNodeKind::Element)
            return {};
        TBstr name;
        if (FAILED(FNode->get_nodeName(name.Put())))
            return {};
        return BstrText(name.Get());
    }

    std::wstring Value() const override
    {
        const TXmlNodeKind kind = Kind();
        if (kind != TXmlNodeKind::Text && kind != TXmlNodeKind::CData)
            return {};
        TVariant value;
        if (FAILED(FNode->get_nodeValue(value.Put())) || value.Get().vt != VT_BSTR)
            return {};
        return BstrText(value.Get().bstrVal);
    }

    std::unique_ptr<IXmlNode> FirstChild() const override
    {
        if (Kind() != TXmlNodeKind::Element)
            return nullptr;
        TComPtr<IXMLDOMNode> child;
        if (FNode->get_firstChild(child.Put()) != S_OK)
            return nullptr;
        return Wrap(std::move(child));
    }

    std::unique_ptr<IXmlNode> NextSibling() const override
    {
        TComPtr<IXMLDOMNode> next;
        if (FNode->get_nextSibling(next.Put()) != S_OK)
            return nullptr;
        return Wrap(std::move(next));
    }

private:
    std::unique_ptr<IXmlNode> Wrap(TComPtr<IXMLDOMNode> node) const
    {
        return node ? std::make_unique<TMsxmlNode>(FApartment, std::move(node)) : nullptr;
    }

    TApartmentRef FApartment; // released after the node
    TComPtr<IXMLDOMNode> FNode;
};

class TMsxmlDocument final : public IXmlDocument {
public:
    TMsxmlDocument(TApartmentRef apartment, TComPtr<IXMLDOMDocument2> document)
        : FApartment(std::move(apartment)), FDocument(std::move(document))
    {}

    std::unique_ptr<IXmlNode> DocumentElement() const override
    {
        TComPtr<IXMLDOMElement> root;
        if (FDocument->get_documentElement(root.Put()) != S_OK || !root)
            return nullptr;
        return std::make_unique<TMsxmlNode>(FApartment, TComPtr<IXMLDOMNode>(root.Get()));
    }

private:
    TApartmentRef FApartment; // released after the document
    TComPtr<IXMLDOMDocument2> FDocument;
};

TComPtr<IXMLDOMDocument2> NewDomDocument()
{
    TComPtr<IXMLDOMDocument2> document;
    for (const CLSID& clsid : {ClsidDomDocument60, ClsidDomDocument30})
        if (SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IidXmlDomDocument2, document.PutVoid())) &&
            document)
            return document;
    return {};
}

void SetProperty(IXMLDOMDocument2& document, const wchar_t* name, const VARIANT& value)
{
    const TBstr propertyName = MakeBstr(name);
    document.setProperty(propertyName.Get(), value); // a version without the property keeps its default
}

void ApplySafeSettings(IXMLDOMDocument2& document)
{
    document.put_async(VARIANT_FALSE);
    document.put_validateOnParse(VARIANT_FALSE);
    document.put_resolveExternals(VARIANT_FALSE);
    document.put_preserveWhiteSpace(VARIANT_TRUE);
    VARIANT on;
    VariantInit(&on);
    on.vt = VT_BOOL;
    on.boolVal = VARIANT_TRUE;
    SetProperty(document, L"ProhibitDTD", on);
    VARIANT depth;
    VariantInit(&depth);
    depth.vt = VT_I4;
    depth.lVal = IXmlParser::MaxDepth;
    SetProperty(document, L"MaxElementDepth", depth);
}

} // namespace

namespace {

// The document once loaded (load: true when MSXML took the source), or null.
std::unique_ptr<IXmlDocument> Loaded(TApartmentRef apartment, TComPtr<IXMLDOMDocument2> document, bool loaded)
{
    if (!loaded)
        return nullptr;
    // Where the installed version does not refuse a declaration itself.
    TComPtr<IXMLDOMDocumentType> documentType;
    if (document->get_doctype(documentType.Put()) == S_OK && documentType)
        return nullptr;
    return std::make_unique<TMsxmlDocument>(std::move(apartment), std::move(document));
}

} // namespace

std::unique_ptr<IXmlDocument> TMsxmlParser::ParseDocument(const std::wstring& text)
{
    if (text.size() > static_cast<std::size_t>(INT_MAX))
        return nullptr;
    auto apartment = std::make_shared<TComApartment>();
    TComPtr<IXMLDOMDocument2> document = NewDomDocument();
    if (!document)
        return nullptr;
    ApplySafeSettings(*document.Get());
    const TBstr source = MakeBstr(text);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    const bool ok = document->loadXML(source.Get(), &loaded) == S_OK && loaded == VARIANT_TRUE;
    return Loaded(std::move(apartment), std::move(document), ok);
}

std::unique_ptr<IXmlDocument> TMsxmlParser::ParseBytes(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        return nullptr;
    auto apartment = std::make_shared<TComApartment>();
    TComPtr<IXMLDOMDocument2> document = NewDomDocument();
    if (!document)
        return nullptr;
    ApplySafeSettings(*document.Get());
    // A byte array given to load() is read as a file would be: its encoding
    // from the byte-order mark or the declaration, else UTF-8.
    TVariant source;
    SAFEARRAY* array = ::SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (!array)
        return nullptr;
    VARIANT* held = source.Put();
    held->vt = VT_ARRAY | VT_UI1;
    held->parray = array; // the variant owns the array from here
    void* data = nullptr;
    if (FAILED(::SafeArrayAccessData(array, &data)))
        return nullptr;
    if (!bytes.empty())
        std::memcpy(data, bytes.data(), bytes.size());
    ::SafeArrayUnaccessData(array);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    const bool ok = document->load(source.Get(), &loaded) == S_OK && loaded == VARIANT_TRUE;
    return Loaded(std::move(apartment), std::move(document), ok);
}
