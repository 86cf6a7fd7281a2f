// The version check at start and the hand-over to a newer executable.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/IHttpClient.h"
#include "platform/Ports.h"

enum class TUpdateOutcome {
    NoUpdate,      // no newer version, a run that finishes a hand-over, or a new version that could
                   // not be started (its file is removed): the login window's creation goes on
    UpdateStarted, // the new executable was started; the application has been told to end
    Failed,        // the creation step ends here (no hand-over, no further set-up)
};

// What the login window gives the check.
struct TUpdateHooks {
    std::function<void()> ReleasePopupManager; // ask the announcement worker to stop
    std::function<void()> CloseLoginWindow;
};

// The longest a new version may take to download: the 64 MiB cap at about
// 1 Mbit/s takes nine minutes. A server that sends a byte now and then, just
// inside the stall limit, never holds the program longer.
inline constexpr std::chrono::minutes UpdateDownloadDeadline{10};

// Addresses and limits of the two requests; the defaults are the product's.
struct TUpdateSettings {
    std::wstring VersionUrl;    // empty: VersionIniUrl
    std::wstring ExecutableUrl; // empty: UpdateExeUrl
    std::wstring SettingsFile;  // where a refused update is remembered; empty: the data folder's settings file
    THttpLimits VersionLimits{std::chrono::seconds(10), std::chrono::seconds(30), std::chrono::seconds(0), 64 * 1024};
    THttpLimits ExecutableLimits{std::chrono::seconds(10), UpdateDownloadDeadline, std::chrono::seconds(30),
                                 64 * 1024 * 1024};
};

// A version component that is not an integer.
class TConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fetches the version document; when it names a newer version, tells the
// user, stops the announcement worker, downloads (with a progress window the
// player may cancel), verifies (its signature, and that it is the named version:
// update/UpdateVerdict.h) and starts the new executable with
// "updateversion", closes the login window and ends the application. A
// process started with "updateversion" checks nothing: it only finishes the
// hand-over. Downloads that ended runs left are removed first. A refused
// download is said once ("新版本校验失败，请稍后重试!") and remembered
// (update/RefusedUpdate.h): while the server names the same version and
// serves the same file, later starts go on without downloading or saying
// anything. The requests
// run off the GUI thread while it keeps serving its messages. Never throws: an error the framework would report (a file
// that cannot be written, a version that is not a number) is shown with IDialogs::ShowError and gives Failed.
TUpdateOutcome CheckForUpdate(const TPorts& ports, const TUpdateHooks& hooks,
                              const TUpdateSettings& settings = TUpdateSettings());

// In a process started with "updateversion" from a file whose name ends in
// "_update.exe": waits for the processes running the previous executable to
// end (a minute at most), deletes it and takes its name, trying again while
// either file is held by another process; tells the player when one never
// frees. The command-line port is told the program's new name.
void CompleteUpdateHandOver(const TPorts& ports);

// True when remote names a newer version than local (dotted numbers, compared
// as integers from the left; different counts of components never are).
// Throws TConversionError for a compared component that is not an integer.
bool IsNewerVersion(const std::wstring& local, const std::wstring& remote);

// True when both texts name one version by the rules of IsNewerVersion (the
// same number of components, equal as integers); never throws: a component
// that is not an integer makes them differ.
bool IsSameVersion(const std::wstring& a, const std::wstring& b);

// The running executable's file version as a.b.c.d; "0.0.0.0" when it has none.
std::wstring GetFileVersionString(const TPorts& ports);
