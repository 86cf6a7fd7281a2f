// What the page views note in the diagnostics log: a page that could not be
// loaded and the failure page shown for it, and a page engine that ended.
// Addresses are noted without their queries (LoggedAddress).
#pragma once

#include <string_view>

#include "browser/StatusPages.h"

class IDiagnosticsLog;

// url and why: as the engine names them (UTF-8).
void NotePageFailure(IDiagnosticsLog& log, std::string_view url, std::string_view why, TPageFailure failure);
// The engine process of the page at url ended (how: its words); reload: the
// page is loaded again, else the failure page is shown.
void NotePageEngineDeath(IDiagnosticsLog& log, std::string_view url, std::string_view how, bool reload);
