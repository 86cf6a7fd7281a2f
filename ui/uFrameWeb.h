// The container of the game page's browser inside the game window. It keeps the
// server label of the shared game state in step with the page address and the
// game window's title bar in step with the page title.
#pragma once

#include <memory>
#include <string>

#include "browser/IBrowser.h"

class ILabel;

class TFrameWeb {
public:
    static constexpr int BackLinkGap = 10;

    // Creates the browser inside parent at bounds, then sets the floating-point
    // environment. The labels are the game window's page title and back link.
    TFrameWeb(IBrowserFactory& browsers, IWindow& parent, const TRect& bounds, ILabel& titleLabel,
              ILabel& backLinkLabel);
    ~TFrameWeb();
    TFrameWeb(const TFrameWeb&) = delete;
    TFrameWeb& operator=(const TFrameWeb&) = delete;

    IBrowser& Browser() const { return *embeddedwb; }

    void embeddedwbDocumentComplete(const std::wstring& url);
    void embeddedwbTitleChange(const std::wstring& text);

private:
    std::unique_ptr<IBrowser> embeddedwb;
    ILabel& FTitleLabel;
    ILabel& FBackLinkLabel;
};
