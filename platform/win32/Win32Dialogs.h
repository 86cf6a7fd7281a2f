// Modal message boxes, usable before any window exists.
#pragma once

#include "platform/IDialogs.h"

class IApplication;

// Captions come from the application, which is held by reference, so that application must outlive
// this object.
class TWin32Dialogs final : public IDialogs {
public:
    explicit TWin32Dialogs(const IApplication& application) : FApplication(application) {}
    TMsgResult ShowMessageBox(const TMessageBoxParams& params) override;
    void ShowMessage(const std::wstring& text) override;
    void ShowError(const std::wstring& text) override;
    std::unique_ptr<IProgressWindow> ShowProgress(const TProgressParams& params) override;

private:
    // Only Title() is read from it, for the plain message and error boxes.
    const IApplication& FApplication;
};
