// Whether a full-screen window is in front, so that no announcement covers it.
#pragma once

class IScreen;

// True when the client rectangle of the foreground window, or of one of its
// parents, covers the whole primary screen. GUI thread.
bool IsForegroundFullScreen(const IScreen& screen);
