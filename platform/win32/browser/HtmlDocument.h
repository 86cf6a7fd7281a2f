// The top-level document of the hosted control, as the account capture reads it.
#pragma once

#include "platform/win32/browser/ControlHeaders.h"

#include "browser/LiveDocument.h"
#include "platform/win32/ComPtr.h"

class TWinHtmlDocument final : public IHtmlDocument {
public:
    explicit TWinHtmlDocument(TComPtr<IHTMLDocument2> document);

    int ElementCount() const override;
    std::optional<THtmlInputElement> InputElement(int index) const override;

private:
    TComPtr<IHTMLDocument2> FDocument;
    mutable TComPtr<IHTMLElementCollection> FAll;

    IHTMLElementCollection& All() const;
};
