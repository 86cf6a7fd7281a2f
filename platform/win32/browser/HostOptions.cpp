/*
 * Turns the browser settings into the host's answers to the control. A fixed table maps each
 * user-interface option bit that is set to its DOCHOSTUIFLAG. Key messages are tested against a
 * list of letters whose Ctrl shortcuts the host swallows.
 */
#include "platform/win32/browser/ControlHeaders.h"
#include "platform/win32/browser/HostOptions.h"

#include "common/AsciiCase.h"

namespace {

struct TUiFlagMapping {
    std::uint32_t Option;
    DWORD Flag;
};

constexpr TUiFlagMapping UiFlagMappings[] = {
    {uiDisableTextSelect, DOCHOSTUIFLAG_DIALOG},
    {uiDisableHelpMenu, DOCHOSTUIFLAG_DISABLE_HELP_MENU},
    {uiDontUse3DBorders, DOCHOSTUIFLAG_NO3DBORDER},
    {uiDontUseScrollBars, DOCHOSTUIFLAG_SCROLL_NO},
    {uiEnablesFormsAutoComplete, DOCHOSTUIFLAG_ENABLE_FORMS_AUTOCOMPLETE},
    {uiEnableThemes, DOCHOSTUIFLAG_THEME},
};

} // namespace

DWORD HostUiFlags(const TBrowserSettings& settings)
{
    // The page is laid out in logical pixels and scaled with the monitor.
    DWORD flags = DOCHOSTUIFLAG_DPI_AWARE;
    // For example, with uiDisableHelpMenu and uiEnableThemes set, the result is
    // DOCHOSTUIFLAG_DPI_AWARE | DISABLE_HELP_MENU | THEME.
    for (const TUiFlagMapping& mapping : UiFlagMappings)
        if (settings.UserInterfaceOptions & mapping.Option)
            flags |= mapping.Flag;
    return flags;
}

bool IsBlockedCtrlShortcut(const std::wstring& letters, UINT message, WPARAM key, bool ctrlHeld)
{
    if (!ctrlHeld || (message != WM_KEYDOWN && message != WM_SYSKEYDOWN))
        return false;
    // Characters other than ASCII letters and digits never match, and lower case matches its key,
    // so "n" blocks Ctrl+N.
    for (wchar_t letter : letters) {
        wchar_t upper = AsciiUpperChar(letter);
        // Virtual-key codes of letters and digits are their upper-case characters.
        bool isKeyName = (upper >= L'A' && upper <= L'Z') || (upper >= L'0' && upper <= L'9');
        if (isKeyName && key == static_cast<WPARAM>(upper))
            return true;
    }
    return false;
}
