// Modal message boxes, and the progress window of a long step.
#pragma once

#include <functional>
#include <memory>
#include <string>

enum class TMsgButtons { Ok, OkCancel };
enum class TMsgIcon { None, Information, Question, Warning, Error };
enum class TMsgResult { Ok, Cancel };

struct TMessageBoxParams {
    std::wstring Caption;
    std::wstring Text;
    TMsgButtons Buttons = TMsgButtons::Ok;
    TMsgIcon Icon = TMsgIcon::None;
    int DefaultButton = 1; // 1-based: 2 makes Cancel the default of OK/Cancel
};

// A small window that shows how far a long step has come, with a cancel
// button; closed when the object is destroyed.
struct TProgressParams {
    std::wstring Caption;
    std::wstring Text;            // what is going on, above the bar
    std::wstring CancelText;      // the button's caption
    std::function<void()> Cancel; // the button or the window's close box, on the GUI thread
};

class IProgressWindow {
public:
    virtual ~IProgressWindow() = default;
    // fraction 0..1 of the bar, or below 0 when the whole is not known (the
    // bar then moves on its own); detail: the line under the bar.
    virtual void SetProgress(double fraction, const std::wstring& detail) = 0;
};

class IDialogs {
public:
    virtual ~IDialogs() = default;
    virtual TMsgResult ShowMessageBox(const TMessageBoxParams& params) = 0;
    // The framework's ShowMessage: text, OK, captioned with the application title.
    virtual void ShowMessage(const std::wstring& text) = 0;
    // The framework's default error box for an error that ended a handler.
    virtual void ShowError(const std::wstring& text) = 0;
    // Shows a progress window (not modal: the caller goes on and keeps the
    // GUI thread serving its messages); none where nothing can be shown.
    virtual std::unique_ptr<IProgressWindow> ShowProgress(const TProgressParams&) { return nullptr; }
};
