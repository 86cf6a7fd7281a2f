/*
 * Reads the controls of a hosted page's top-level document for the account capture. The element
 * collection is fetched once and cached, and elements are looked up by index. Those that are input
 * elements give their type, name and value as text. Any failing COM call throws std::runtime_error
 * naming what could not be read.
 */
#include "platform/win32/browser/ControlHeaders.h"
#include "platform/win32/browser/HtmlDocument.h"

#include <stdexcept>

#include "platform/win32/ComValues.h"

namespace {

void Check(HRESULT hr, const char* what)
{
    if (FAILED(hr))
        throw std::runtime_error(what);
}

// getter points to one of the element's BSTR accessors, so this single helper reads type, name and
// value and owns each returned string.
std::wstring ReadText(IHTMLInputElement& input, HRESULT (STDMETHODCALLTYPE IHTMLInputElement::*getter)(BSTR*),
                      const char* what)
{
    TBstr text;
    Check((input.*getter)(text.Put()), what);
    return BstrText(text.Get());
}

} // namespace

TWinHtmlDocument::TWinHtmlDocument(TComPtr<IHTMLDocument2> document) : FDocument(std::move(document))
{}

IHTMLElementCollection& TWinHtmlDocument::All() const
{
    if (!FAll) {
        // The collection is kept in the mutable FAll, so later calls on the const document reuse
        // it. A success that still gives no collection also throws.
        Check(FDocument->get_all(FAll.Put()), "the document's elements cannot be read");
        if (!FAll)
            throw std::runtime_error("the document has no element collection");
    }
    return *FAll.Get();
}

int TWinHtmlDocument::ElementCount() const
{
    long length = 0;
    Check(All().get_length(&length), "the number of elements cannot be read");
    return static_cast<int>(length);
}

std::optional<THtmlInputElement> TWinHtmlDocument::InputElement(int index) const
{
    VARIANT name;
    VariantInit(&name);
    name.vt = VT_I4;
    name.lVal = index;
    VARIANT subIndex;
    VariantInit(&subIndex);
    subIndex.vt = VT_I4;
    subIndex.lVal = 0;
    TComPtr<IDispatch> item;
    Check(All().item(name, subIndex, item.Put()), "an element cannot be read");
    if (!item)
        throw std::runtime_error("no element at this index");
    TComPtr<IHTMLInputElement> input = item.As<IHTMLInputElement>();
    if (!input)
        return std::nullopt;
    THtmlInputElement element;
    element.Type = ReadText(*input.Get(), &IHTMLInputElement::get_type, "an input's type cannot be read");
    element.Name = ReadText(*input.Get(), &IHTMLInputElement::get_name, "an input's name cannot be read");
    element.Value = ReadText(*input.Get(), &IHTMLInputElement::get_value, "an input's value cannot be read");
    return element;
}
