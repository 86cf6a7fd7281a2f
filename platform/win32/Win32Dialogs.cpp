/*
 * Maps the platform's message-box parameters onto MessageBoxW flags and maps its answer back to an
 * OK or Cancel result. The plain message and error helpers use the application's title as the
 * caption. For a progress window, the cancel callback is first wrapped by a TEventNet built on
 * these dialogs, and the Win32 progress window is then shown with the wrapped copy.
 */
#include "platform/win32/Win32Dialogs.h"

#include <windows.h>

#include "common/EventNet.h"
#include "platform/IApplication.h"
#include "platform/win32/Win32ProgressWindow.h"

namespace {

UINT IconFlag(TMsgIcon icon)
{
    switch (icon) {
    case TMsgIcon::Information:
        return MB_ICONINFORMATION;
    case TMsgIcon::Question:
        return MB_ICONQUESTION;
    case TMsgIcon::Warning:
        return MB_ICONWARNING;
    case TMsgIcon::Error:
        return MB_ICONERROR;
    case TMsgIcon::None:
        break;
    }
    return 0;
}

// Any button number other than 2 or 3, including 0 and negatives, makes the first button the
// default.
UINT DefaultButtonFlag(int button)
{
    switch (button) {
    case 2:
        return MB_DEFBUTTON2;
    case 3:
        return MB_DEFBUTTON3;
    default:
        return MB_DEFBUTTON1;
    }
}

} // namespace

TMsgResult TWin32Dialogs::ShowMessageBox(const TMessageBoxParams& params)
{
    const UINT flags = (params.Buttons == TMsgButtons::OkCancel ? MB_OKCANCEL : MB_OK) | IconFlag(params.Icon) |
                       DefaultButtonFlag(params.DefaultButton) | MB_TASKMODAL;
    // Owned by the active window of this thread, when there is one, so that
    // the box stays in front of it.
    const int answer = MessageBoxW(GetActiveWindow(), params.Text.c_str(), params.Caption.c_str(), flags);
    // Any answer other than IDOK, such as closing the box, counts as Cancel.
    return answer == IDOK ? TMsgResult::Ok : TMsgResult::Cancel;
}

void TWin32Dialogs::ShowMessage(const std::wstring& text)
{
    ShowMessageBox({FApplication.Title(), text, TMsgButtons::Ok, TMsgIcon::None, 1});
}

void TWin32Dialogs::ShowError(const std::wstring& text)
{
    ShowMessageBox({FApplication.Title(), text, TMsgButtons::Ok, TMsgIcon::Error, 1});
}

std::unique_ptr<IProgressWindow> TWin32Dialogs::ShowProgress(const TProgressParams& params)
{
    TProgressParams guarded = params;
    guarded.Cancel = TEventNet(*this).Wrap(params.Cancel);
    return ShowWin32ProgressWindow(guarded);
}
