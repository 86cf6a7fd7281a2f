// What the start-up sequence notes in the diagnostics log.
#pragma once

#include <string>

#include "platform/Ports.h"

// The program's version, how it was started (normal, /autorun,
// updateversion, /uninst) and from which file.
void NoteProgramStart(const TPorts& ports);
// The install step's outcome: error empty when it went through.
void NoteInstallStep(const TPorts& ports, const std::string& error);
