/*
 * Writes two kinds of diagnostics notes about page views, naming each page by LoggedAddress of its
 * UTF-8 address converted to wide text.
 */
#include "browser/PageLog.h"

#include <string>

#include "common/TextUtf8.h"
#include "common/uDiagnosticsLog.h"
#include "platform/IDiagnosticsLog.h"

namespace {

std::string Address(std::string_view url)
{
    return LoggedAddress(FromUtf8(url));
}

} // namespace

void NotePageFailure(IDiagnosticsLog& log, std::string_view url, std::string_view why, TPageFailure failure)
{
    const char* what = failure == TPageFailure::EngineDied ? "page engine failed on " : "page could not be loaded: ";
    // The engine's words may quote the address: never its query.
    why = why.substr(0, why.find('?'));
    // A reason that was empty, or that began with '?', adds no parentheses.
    log.Note(what + Address(url) + (why.empty() ? std::string() : " (" + std::string(why) + ")") +
             ", the failure page is shown");
}

void NotePageEngineDeath(IDiagnosticsLog& log, std::string_view url, std::string_view how, bool reload)
{
    log.Note("page engine " + std::string(how) + " on " + Address(url) +
             (reload ? ", the page is loaded again" : ", the third time within a minute: the failure page is shown"));
}
