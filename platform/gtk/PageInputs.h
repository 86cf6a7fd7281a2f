// Reads, from the document on screen, the text inputs the account capture
// looks at, at the moment a navigation is decided. The read runs in a script
// world of its own (the page's script cannot change what it sees) and only
// the inputs the capture takes leave the page: type text, named "username"
// or "loginexeaccount", not empty. Password values never do.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <vector>

#include "browser/IBrowser.h"

// The inputs of one document, in document order.
class TInputSnapshot final : public IHtmlDocument {
public:
    explicit TInputSnapshot(std::vector<THtmlInputElement> inputs = {}) : FInputs(std::move(inputs)) {}
    // The page did not answer the read in time: no inputs, and not an empty page either.
    static std::shared_ptr<TInputSnapshot> Unanswered();
    int ElementCount() const override { return static_cast<int>(FInputs.size()); }
    std::optional<THtmlInputElement> InputElement(int index) const override;
    bool Answered() const override { return FAnswered; }

private:
    std::vector<THtmlInputElement> FInputs;
    bool FAnswered = true;
};

// done gets the inputs, or nullptr when the document could not be read (no
// page, the engine process gone). It runs later, from the main loop.
void ReadPageInputs(WebKitWebView* view, std::function<void(std::shared_ptr<IHtmlDocument>)> done);
