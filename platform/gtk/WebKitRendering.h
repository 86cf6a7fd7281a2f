// What the machine's GL is, what the user set for the engine, and how a
// rendering choice becomes a web view's settings.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "browser/RenderingChoice.h"

// Asks the GL driver for its names with a context of no surface, off screen.
// Costs tens of milliseconds (the driver loads): called when the game view is
// first made, never at start-up. Empty names when there is no GL.
TGlRenderer ProbeGlRenderer();

// The drivers of the kernel's render nodes (/sys/class/drm/renderD*/device/driver).
std::vector<std::string> DrmDriverNames();

// The engine switches of the environment: WEBKIT_DISABLE_COMPOSITING_MODE,
// WEBKIT_FORCE_COMPOSITING_MODE and LIBGL_ALWAYS_SOFTWARE.
TRenderingEnvironment ReadRenderingEnvironment();

void ApplyRendering(WebKitSettings* settings, const TRenderingSettings& rendering);
