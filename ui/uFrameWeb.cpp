/*
 * Wires the game browser's document-complete and title-change events to the shared server label
 * and the title bar's labels.
 */
#include "ui/uFrameWeb.h"

#include "common/AsciiCase.h"
#include "common/FloatingPoint.h"
#include "common/uPublicConfig.h"
#include "platform/IWindow.h"

TFrameWeb::TFrameWeb(IBrowserFactory& browsers, IWindow& parent, const TRect& bounds, ILabel& titleLabel,
                     ILabel& backLinkLabel)
    : embeddedwb(browsers.NewBrowser(parent, bounds, BrowserSettings::GameFrame)), FTitleLabel(titleLabel),
      FBackLinkLabel(backLinkLabel)
{
    embeddedwb->Events().DocumentComplete = [this](const std::wstring& url) { embeddedwbDocumentComplete(url); };
    embeddedwb->Events().TitleChange = [this](const std::wstring& text) { embeddedwbTitleChange(text); };
    SetGameFloatingPoint();
}

TFrameWeb::~TFrameWeb()
{
    // Clearing the handlers first means no callback holding this reaches the frame while the
    // browser is released.
    embeddedwb->Events() = {};
}

void TFrameWeb::embeddedwbDocumentComplete(const std::wstring&)
{
    // The address of the top document, whichever document completed.
    const std::wstring label = ExtractServerName(embeddedwb->LocationURL());
    // An address yielding no server name leaves GServerName unchanged.
    if (!label.empty())
        GServerName = AsciiUpperCase(label);
}

void TFrameWeb::embeddedwbTitleChange(const std::wstring& text)
{
    FTitleLabel.SetCaption(text);
    const TRect title = FTitleLabel.Bounds();
    // The back link follows the title: a title at left 60 and 200 wide puts it at 270.
    FBackLinkLabel.SetLeft(title.Left + title.Width() + BackLinkGap);
}
