// For an engine that reads the document on screen element by element at the
// moment a navigation is decided (a synchronous engine): the snapshot of its
// text inputs that the navigation decision carries.
#pragma once

#include <optional>

#include "browser/NavigationDecision.h"

// The top-level document on screen, element by element.
class IHtmlDocument {
public:
    virtual ~IHtmlDocument() = default;
    // Number of elements in document order (the `all` collection).
    virtual int ElementCount() const = 0;
    // The element at index as an HTML input element, or nothing when it is not
    // one. Throws std::runtime_error when the element cannot be read.
    virtual std::optional<THtmlInputElement> InputElement(int index) const = 0;
};

// The text inputs of document (type "text" in any letter case), in document
// order. An element that cannot be read ends the walk: the inputs before it
// stay. A collection that cannot be counted gives none. Never throws.
TPageInputs ReadTextInputs(const IHtmlDocument& document);
