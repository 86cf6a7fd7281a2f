// The start-up sequence, called by the backend's process entry point.
#pragma once

class IPlatform;

int RunProgram(IPlatform& platform);
