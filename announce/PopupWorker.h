// The announcement worker as the background window creates it.
#pragma once

#include <memory>

#include "ui/UiContext.h"

// Starts the announcement worker with this build's switch and feed address.
// Destroying the result asks the worker to stop and waits (the GUI serving
// its messages meanwhile) until its thread has ended, so the ports it uses
// outlive it: destroy it before the platform.
std::unique_ptr<IPopupWorker> NewPopupWorker(const TUiContext& context);
