// Serving the GUI thread's events from a backend test while it waits: the
// backend's own loop (the GLib main context, the thread's Win32 message
// queue), implemented once per backend in its test support.
#pragma once

#include <chrono>
#include <functional>

// Serves the GUI thread's events until the condition holds or the time is up;
// returns the condition's last value.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(5));
// Serves the GUI thread's events for the given time.
void PumpFor(std::chrono::milliseconds time);
