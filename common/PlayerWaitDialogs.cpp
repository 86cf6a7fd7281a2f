/*
 * Wraps each message box call so that the time it stays open is added to the log's player wait,
 * and the box is noted with its text and how long it was open. Progress windows are passed
 * straight to the wrapped dialogs.
 */
#include "common/PlayerWaitDialogs.h"

#include <chrono>
#include <string>

#include "common/DecimalText.h"
#include "common/TextUtf8.h"
#include "platform/IDiagnosticsLog.h"

template <class TShow>
auto TPlayerWaitDialogs::Waited(const char* kind, const std::wstring& text, TShow show)
{
    const auto opened = std::chrono::steady_clock::now();
    // The timing sits in a destructor, so it runs once show() has returned or thrown, after the
    // return value is built; the note's text is put together before the box opens.
    struct TClosed {
        IDiagnosticsLog& Log;
        std::chrono::steady_clock::time_point Opened;
        std::string Note;
        ~TClosed()
        {
            const auto open = std::chrono::steady_clock::now() - Opened;
            Log.AddPlayerWait(std::chrono::duration_cast<std::chrono::nanoseconds>(open));
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(open).count();
            Log.Note(Note + " (open " + ToUtf8(DecimalText(ms)) + " ms)");
        }
    } closed{FLog, opened, std::string(kind) + ": " + ToUtf8(text)};
    // The auto return type gives TMsgResult for message boxes and void for the others.
    return show();
}

TMsgResult TPlayerWaitDialogs::ShowMessageBox(const TMessageBoxParams& params)
{
    return Waited("message box", params.Text, [&] { return FDialogs.ShowMessageBox(params); });
}

void TPlayerWaitDialogs::ShowMessage(const std::wstring& text)
{
    Waited("message", text, [&] { FDialogs.ShowMessage(text); });
}

void TPlayerWaitDialogs::ShowError(const std::wstring& text)
{
    Waited("error box", text, [&] { FDialogs.ShowError(text); });
}
