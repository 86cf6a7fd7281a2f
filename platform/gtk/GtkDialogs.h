// Modal message boxes as GtkMessageDialogs.
#pragma once

#include "platform/IDialogs.h"

class IApplication;

// Holds a reference to the application only to read its title for captions, so the application
// must outlive this object.
class TGtkDialogs final : public IDialogs {
public:
    explicit TGtkDialogs(const IApplication& application) : FApplication(application) {}
    TMsgResult ShowMessageBox(const TMessageBoxParams& params) override;
    void ShowMessage(const std::wstring& text) override;
    void ShowError(const std::wstring& text) override;
    std::unique_ptr<IProgressWindow> ShowProgress(const TProgressParams& params) override;

private:
    const IApplication& FApplication;
};
