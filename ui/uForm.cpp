#include "ui/uForm.h"

#include "common/EventNet.h"
#include "platform/IDialogs.h"
#include "platform/ITray.h"
#include "platform/IWindow.h"
#include "platform/WinConst.h"

TForm::TForm(const TUiContext& context, const TWindowParams& params)
    : FContext(context), FWindow(context.Ports.Windows->NewWindow(params, *this))
{
}

TForm::~TForm() = default;

void TForm::RunHandler(const std::function<void()>& handler)
{
    TEventNet(*Ports().Dialogs).Run(handler);
}

void TForm::OnSysCommand(std::uint32_t wParam, std::uint32_t lParam)
{
    FWindow->DefaultSysCommand(wParam, lParam);
}

bool TForm::SysCommandHandledOutsideTray(std::uint32_t wParam, std::uint32_t lParam)
{
    if (wParam != SC_TOTRAY) {
        FWindow->DefaultSysCommand(wParam, lParam);
        return true;
    }
    if (!Ports().Tray->HostAvailable()) {
        FWindow->SetState(TWindowState::Minimized);
        return true;
    }
    return false;
}
