#include "browser/NavigationDecision.h"

#include <utility>

TNavigationDecision::TNavigationDecision(std::wstring url, TNavigationTarget target, TReadInputs readInputs, TTake take,
                                         TNavigationAnswer fallback)
    : FUrl(std::move(url)), FTarget(target), FReadInputs(std::move(readInputs)), FTakeAnswer(std::move(take)),
      FFallback(fallback)
{}

TNavigationDecision::~TNavigationDecision()
{
    try {
        Take(FFallback);
    } catch (...) {
        // The engine's taking failed; nothing is left to tell it.
    }
}

const TPageInputs& TNavigationDecision::Inputs()
{
    if (!FInputs) {
        TReadInputs read = std::exchange(FReadInputs, nullptr);
        if (FClosed)
            FInputs = TPageInputs::Unanswered();
        else
            FInputs = read ? read() : TPageInputs{};
    }
    return *FInputs;
}

TNavigationAnswer TNavigationDecision::Close()
{
    Take(FFallback);
    FClosed = true;
    FReadInputs = nullptr;
    return *FTaken;
}

bool TNavigationDecision::Take(TNavigationAnswer answer)
{
    if (FTaken)
        return false;
    FTaken = answer;
    // Released before it runs: what it holds (a pending engine request) goes with this answer.
    TTake take = std::exchange(FTakeAnswer, nullptr);
    if (take)
        take(answer);
    return true;
}
