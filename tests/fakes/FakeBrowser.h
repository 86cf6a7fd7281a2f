// Browsers that record navigations and script calls, with settable state
// (busy, location, document, script functions), and that report pointer events
// over their page when a test makes them.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "browser/IBrowser.h"
#include "browser/LiveDocument.h"
#include "common/TextUtf8.h"
#include "fakes/FakeLog.h"

// A document given as a list of elements in document order; the fake browser
// reads it when a navigation is decided, as an engine reading the document
// on screen would.
class TFakeHtmlDocument final : public IHtmlDocument {
public:
    struct TElement {
        std::optional<THtmlInputElement> Input; // nothing: not an input element
        bool Unreadable = false;                // reading it raises an error
    };
    std::vector<TElement> Elements;
    bool CountUnreadable = false;
    bool AnsweredValue = true; // false: the page does not answer the read in time

    static TElement Input(std::wstring type, std::wstring name, std::wstring value)
    {
        return {THtmlInputElement{std::move(type), std::move(name), std::move(value)}, false};
    }
    static TElement Other() { return {std::nullopt, false}; }
    static TElement Broken() { return {std::nullopt, true}; }

    int ElementCount() const override
    {
        if (CountUnreadable)
            throw std::runtime_error("the element collection cannot be read");
        return static_cast<int>(Elements.size());
    }
    std::optional<THtmlInputElement> InputElement(int index) const override
    {
        const TElement& element = Elements.at(static_cast<std::size_t>(index));
        if (element.Unreadable)
            throw std::runtime_error("the element cannot be read");
        return element.Input;
    }
};

struct TScriptCall {
    std::wstring Name;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TScriptCall&, const TScriptCall&) = default;
};

class TFakeBrowser final : public IBrowser {
public:
    TFakeBrowser(TFakeLog& log, TNativeHandle parent, const TRect& bounds, const TBrowserSettings& settings,
                 TNativeHandle handle)
        : Parent(parent), BoundsValue(bounds), Settings(settings), HandleValue(handle), FLog(log)
    {}

    TNativeHandle Parent;
    TRect BoundsValue;
    TBrowserSettings Settings;
    TNativeHandle HandleValue;
    TBrowserEvents EventsValue;
    std::vector<std::wstring> Navigations;
    bool BusyValue = false;
    std::wstring Title;
    std::wstring Url;
    std::shared_ptr<TFakeHtmlDocument> DocumentValue; // the document on screen, or nothing
    TPagePointerHandler PointerHandler;
    std::set<std::wstring> ScriptFunctions = {L"jjssyyllDown", L"jjssyyllMove", L"jjssyyllUp"};
    bool ScriptThrows = false;
    std::vector<TScriptCall> ScriptCalls;

    TBrowserEvents& Events() override { return EventsValue; }
    void Navigate(const std::wstring& url) override
    {
        FLog.Add("Browser.Navigate(" + ToUtf8(url) + ")");
        Navigations.push_back(url);
        Url = url;
    }
    void Refresh() override { FLog.Add("Browser.Refresh"); }
    void Stop() override
    {
        FLog.Add("Browser.Stop");
        BusyValue = false;
    }
    // The clearing ends when the test says so (TFakeBrowserFactory::EndClears),
    // also after this browser has gone, as a backend that ends it elsewhere would.
    void ClearCache(std::function<void()> done) override
    {
        FLog.Add("Browser.ClearCache");
        if (PendingClears != nullptr)
            PendingClears->push_back(std::move(done));
    }
    bool Busy() const override { return BusyValue; }
    std::wstring LocationName() const override { return Title; }
    std::wstring LocationURL() const override { return Url; }
    void SetBounds(const TRect& bounds) override { BoundsValue = bounds; }
    TNativeHandle Handle() const override { return HandleValue; }
    void SetPointerHandler(TPagePointerHandler handler) override { PointerHandler = std::move(handler); }
    bool CallScriptFunction(const std::wstring& name, std::int32_t x, std::int32_t y) override
    {
        if (ScriptThrows)
            throw std::runtime_error("script engine failure");
        if (ScriptFunctions.count(name) == 0)
            return false;
        ScriptCalls.push_back({name, x, y});
        return true;
    }

    // Test side: the right button or the pointer did something over the page;
    // returns whether the handler took it (false without a handler).
    bool Pointer(TPageButton what, std::int32_t x, std::int32_t y, bool overPage = true)
    {
        return PointerHandler && PointerHandler(TPagePointerEvent{what, {x, y}, overPage});
    }
    // Test side: the page starts a navigation, which this browser decides
    // as an engine that cannot wait (the answer is the handler's); returns
    // whether it was cancelled.
    bool StartNavigation(const std::wstring& url, TNavigationTarget target = TNavigationTarget::TopFrame)
    {
        auto navigation = NewNavigation(url, target);
        if (EventsValue.BeforeNavigate2)
            EventsValue.BeforeNavigate2(navigation);
        return navigation->Close() == TNavigationAnswer::Cancel;
    }
    // The decision of a navigation to url, with the inputs of DocumentValue.
    TNavigation NewNavigation(const std::wstring& url, TNavigationTarget target = TNavigationTarget::TopFrame,
                              TNavigationDecision::TTake take = nullptr)
    {
        return std::make_shared<TNavigationDecision>(
            url, target,
            [document = DocumentValue] {
                if (!document)
                    return TPageInputs{};
                return document->AnsweredValue ? ReadTextInputs(*document) : TPageInputs::Unanswered();
            },
            std::move(take));
    }
    void CompleteDocument(const std::wstring& url)
    {
        Url = url;
        if (EventsValue.DocumentComplete)
            EventsValue.DocumentComplete(url);
    }
    void ChangeTitle(const std::wstring& title)
    {
        Title = title;
        if (EventsValue.TitleChange)
            EventsValue.TitleChange(title);
    }
    // The list of live browsers this one removes itself from when destroyed.
    std::vector<TFakeBrowser*>* Registry = nullptr;
    // Where the completions of its cache clearings wait.
    std::vector<std::function<void()>>* PendingClears = nullptr;
    ~TFakeBrowser() override
    {
        if (Registry != nullptr)
            std::erase(*Registry, this);
    }

    int Count(const std::string& logEntry) const
    {
        int n = 0;
        for (const auto& e : FLog.Entries)
            n += e == logEntry ? 1 : 0;
        return n;
    }

private:
    TFakeLog& FLog;
};

class TFakeBrowserFactory final : public IBrowserFactory {
public:
    explicit TFakeBrowserFactory(TFakeLog& log) : FLog(log) {}
    std::vector<TFakeBrowser*> Live;
    std::vector<std::function<void()>> PendingClears; // cache clearings under way, oldest first

    // Ends every cache clearing under way: their completions run in order.
    void EndClears()
    {
        std::vector<std::function<void()>> ending;
        ending.swap(PendingClears);
        for (auto& done : ending)
            done();
    }

    std::unique_ptr<IBrowser> NewBrowser(IWindow& parent, const TRect& bounds,
                                         const TBrowserSettings& settings) override
    {
        auto browser = std::make_unique<TFakeBrowser>(FLog, parent.Handle(), bounds, settings, FNextHandle);
        FNextHandle += 0x10;
        browser->Registry = &Live;
        browser->PendingClears = &PendingClears;
        Live.push_back(browser.get());
        return browser;
    }

private:
    TFakeLog& FLog;
    TNativeHandle FNextHandle = 0x90000;
};
