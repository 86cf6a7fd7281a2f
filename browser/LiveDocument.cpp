/*
 * Walks the document's elements by index and keeps the input elements whose type upper-cases to
 * TEXT; any throw stops the walk and keeps what was gathered.
 */
#include "browser/LiveDocument.h"

#include "common/AsciiCase.h"

TPageInputs ReadTextInputs(const IHtmlDocument& document)
{
    TPageInputs page;
    try {
        const int count = document.ElementCount();
        for (int i = 0; i < count; ++i) {
            std::optional<THtmlInputElement> input = document.InputElement(i);
            if (input && AsciiUpperCase(input->Type) == L"TEXT")
                page.Inputs.push_back(std::move(*input));
        }
    } catch (...) {
        // A document that cannot be read ends the walk.
    }
    return page;
}
