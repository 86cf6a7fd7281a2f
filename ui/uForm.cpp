#include "ui/uForm.h"

#include <exception>

#include "common/TextUtf8.h"
#include "platform/IDialogs.h"
#include "platform/IWindow.h"

TForm::TForm(const TUiContext& context, const TWindowParams& params)
    : FContext(context), FWindow(context.Ports.Windows->NewWindow(params, *this))
{
}

TForm::~TForm() = default;

void TForm::RunHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        Ports().Dialogs->ShowError(FromUtf8(error.what()));
    }
}

void TForm::OnSysCommand(std::uint32_t wParam, std::uint32_t lParam)
{
    FWindow->DefaultSysCommand(wParam, lParam);
}
