// One navigation of a page, as the window that owns the browser decides it:
// where it goes, which frame it is for, what the page on screen showed in its
// text inputs when it was asked, and the window's answer. Every engine hands
// the same object to TBrowserEvents::BeforeNavigate2; an engine that can hold
// the navigation waits for the answer, one that cannot takes it when the
// handler returns. Everything about it happens on the GUI thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// One text input of the document on screen, as the account capture reads it.
struct THtmlInputElement {
    std::wstring Type;
    std::wstring Name;
    std::wstring Value;
    friend bool operator==(const THtmlInputElement&, const THtmlInputElement&) = default;
};

// The text inputs of the document on screen when the navigation was asked for.
struct TPageInputs {
    std::vector<THtmlInputElement> Inputs; // in document order
    // False when the page did not answer in time to be read (its script kept
    // it busy): whatever account it shows is not known.
    bool Answered = true;

    static TPageInputs Unanswered() { return {{}, false}; }
};

enum class TNavigationAnswer { Go, Cancel };

// What the navigation loads into.
enum class TNavigationTarget {
    TopFrame,   // the page itself
    InnerFrame, // a frame of the page
    NewWindow,  // a window of its own (which the browser never opens)
    NotSaid,    // the engine does not tell the page from its frames
};

class TNavigationDecision {
public:
    using TTake = std::function<void(TNavigationAnswer)>;
    using TReadInputs = std::function<TPageInputs()>;

    // For the engine. take carries the answer to the engine, once: the
    // window's, or fallback when the decision is closed or dropped
    // unanswered. readInputs gives the page's inputs; it runs at most once,
    // when they are first asked for, and not after Close (a decision closed
    // before reading them has an unanswered page). Without it the page shows
    // no inputs.
    TNavigationDecision(std::wstring url, TNavigationTarget target, TReadInputs readInputs, TTake take,
                        TNavigationAnswer fallback = TNavigationAnswer::Go);
    // Dropped unanswered, it takes the fallback. Never throws.
    ~TNavigationDecision();
    TNavigationDecision(const TNavigationDecision&) = delete;
    TNavigationDecision& operator=(const TNavigationDecision&) = delete;

    const std::wstring& Url() const { return FUrl; }
    TNavigationTarget Target() const { return FTarget; }
    const TPageInputs& Inputs();

    // The window's answer, now or later; the first answer counts. True when
    // the engine took this one, false when the decision had its answer
    // already (an earlier one, or the fallback of an engine that stopped
    // waiting).
    bool Go() { return Take(TNavigationAnswer::Go); }
    bool Cancel() { return Take(TNavigationAnswer::Cancel); }
    // The answer the engine took, or nothing while it waits.
    std::optional<TNavigationAnswer> Taken() const { return FTaken; }
    // What the engine takes when the window gives no answer.
    TNavigationAnswer Fallback() const { return FFallback; }

    // For an engine that cannot wait: the answer now, the fallback when the
    // window gave none yet.
    TNavigationAnswer Close();

private:
    bool Take(TNavigationAnswer answer);

    std::wstring FUrl;
    TNavigationTarget FTarget;
    TReadInputs FReadInputs;
    std::optional<TPageInputs> FInputs;
    TTake FTakeAnswer;
    TNavigationAnswer FFallback;
    std::optional<TNavigationAnswer> FTaken;
    bool FClosed = false;
};
