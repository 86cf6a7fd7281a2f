// Modal message boxes.
#pragma once

#include <string>

enum class TMsgButtons { Ok, OkCancel };
enum class TMsgIcon { None, Information, Question, Warning, Error };
enum class TMsgResult { Ok, Cancel };

struct TMessageBoxParams {
    std::wstring Caption;
    std::wstring Text;
    TMsgButtons Buttons = TMsgButtons::Ok;
    TMsgIcon Icon = TMsgIcon::None;
    int DefaultButton = 1;         // 1-based: 2 makes Cancel the default of OK/Cancel
};

class IDialogs {
public:
    virtual ~IDialogs() = default;
    virtual TMsgResult ShowMessageBox(const TMessageBoxParams& params) = 0;
    // The framework's ShowMessage: text, OK, captioned with the application title.
    virtual void ShowMessage(const std::wstring& text) = 0;
    // The framework's default error box for an error that ended a handler.
    virtual void ShowError(const std::wstring& text) = 0;
};
