// The diagnostics log: a few lines on what the program did (its start, the
// version check, the update and its hand-over, the install step, pages that
// failed), kept in the data folder so that a player's "it does not update"
// can be answered afterwards. It never holds an account, a password, a
// cookie or the query of an address (LoggedAddress strips it).
#pragma once

#include <chrono>
#include <string>
#include <string_view>

class IDiagnosticsLog {
public:
    virtual ~IDiagnosticsLog() = default;
    // Notes one event (UTF-8, one line; line breaks become spaces); the log
    // adds the time and the process. Until the log knows its folder a note
    // stays in memory and costs no file access; afterwards it is written at
    // once.
    virtual void Note(std::string_view event) = 0;
    // The data folder (ending with the delimiter): what was noted so far is
    // written there, and every later note.
    virtual void WriteTo(const std::wstring& folder) = 0;
    // Removes the log's files from folder and keeps nothing noted later: the
    // uninstall removes the data folder's content.
    virtual void RemoveFrom(const std::wstring& folder) = 0;
    // The time the program has waited for the player (a message box open)
    // since it started: the start-up trace tells it apart from its own time.
    virtual void AddPlayerWait(std::chrono::nanoseconds wait) = 0;
    virtual std::chrono::nanoseconds PlayerWait() const = 0;
};

// A log that keeps nothing: the ports' default, for a program part that
// runs without the backend's (a test of other things, a helper program).
class TSilentDiagnosticsLog final : public IDiagnosticsLog {
public:
    void Note(std::string_view) override {}
    void WriteTo(const std::wstring&) override {}
    void RemoveFrom(const std::wstring&) override {}
    void AddPlayerWait(std::chrono::nanoseconds) override {}
    std::chrono::nanoseconds PlayerWait() const override { return {}; }
};
inline IDiagnosticsLog& SilentDiagnosticsLog()
{
    static TSilentDiagnosticsLog log; // keeps nothing: one for the whole process
    return log;
}
