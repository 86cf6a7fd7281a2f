// The message boxes as waits for the player: the time each one stays open is
// added to the diagnostics log's player wait (which the start-up trace tells
// apart from the program's own time), and each box is noted with its text.
#pragma once

#include "platform/IDialogs.h"

class IDiagnosticsLog;

class TPlayerWaitDialogs final : public IDialogs {
public:
    TPlayerWaitDialogs(IDialogs& dialogs, IDiagnosticsLog& log) : FDialogs(dialogs), FLog(log) {}
    TMsgResult ShowMessageBox(const TMessageBoxParams& params) override;
    void ShowMessage(const std::wstring& text) override;
    void ShowError(const std::wstring& text) override;
    std::unique_ptr<IProgressWindow> ShowProgress(const TProgressParams& params) override
    {
        return FDialogs.ShowProgress(params);
    }

private:
    template <class TShow>
    auto Waited(const char* kind, const std::wstring& text, TShow show);

    IDialogs& FDialogs;
    IDiagnosticsLog& FLog;
};
