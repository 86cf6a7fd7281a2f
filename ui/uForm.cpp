/*
 * Holds what every window class shares: the constructor has the window port make the native window
 * with this form as its event sink, and handlers run under the dialogs port's event net.
 */
#include "ui/uForm.h"

#include "common/EventNet.h"
#include "platform/IDialogs.h"
#include "platform/ITray.h"
#include "platform/IWindow.h"

TForm::TForm(const TUiContext& context, const TWindowParams& params)
    : FContext(context), FWindow(context.Ports.Windows->NewWindow(params, *this))
{}

TForm::~TForm() = default;

void TForm::RunHandler(const std::function<void()>& handler)
{
    TEventNet(*Ports().Dialogs).Run(handler);
}

void TForm::OnSysCommand(TSysCommand command)
{
    FWindow->DefaultSysCommand(command);
}

bool TForm::SysCommandHandledOutsideTray(TSysCommand command)
{
    // Only the to-tray command is left to the caller.
    if (command != TSysCommand::ToTray) {
        FWindow->DefaultSysCommand(command);
        return true;
    }
    if (!Ports().Tray->HostAvailable()) {
        FWindow->SetState(TWindowState::Minimized);
        return true;
    }
    return false;
}
