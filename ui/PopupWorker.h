// The announcement worker as the background window creates it.
#pragma once

#include <memory>
#include <string>

#include "announce/uPopupManager.h"
#include "common/uPublicConfig.h"
#include "ui/UiContext.h"

// Whether the worker runs, the feed it reads and its waits; by default this
// build's switch and feed address and the product's schedule.
struct TPopupWorkerSettings {
    bool Enabled = AnnouncementsEnabled;
    std::wstring FeedUrl = AnnouncementFeedUrl;
    TPopupSchedule Schedule;
};

// Starts the announcement worker. Destroying the result asks the worker to
// stop and waits (the GUI serving its messages meanwhile) until its thread
// has ended, so the ports it uses outlive it: destroy it before the platform.
std::unique_ptr<IPopupWorker> NewPopupWorker(const TUiContext& context, const TPopupWorkerSettings& settings = {});
