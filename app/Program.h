// The start-up sequence, called by the backend's process entry point.
#pragma once

class IPlatform;
struct TPopupWorkerSettings;

int RunProgram(IPlatform& platform);
// The same with the announcement worker's settings given instead of the
// build's (a launcher built for testing announcements).
int RunProgram(IPlatform& platform, const TPopupWorkerSettings& announcements);
