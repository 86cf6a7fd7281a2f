// The answers the browser host gives the control, from the browser settings.
#include "platform/win32/browser/ControlHeaders.h"

#include <gtest/gtest.h>

#include "platform/win32/browser/BrowserSite.h"
#include "platform/win32/browser/HostOptions.h"

namespace {

// Each name is one bit of the host flags, so expected values are built by or-ing them; DpiAware is
// in every case because the host sets it whatever the options are.
constexpr DWORD Dialog = 0x1, NoHelpMenu = 0x2, No3DBorder = 0x4, NoScrollBars = 0x8, AutoComplete = 0x4000,
                Theme = 0x40000, DpiAware = 0x40000000;

TEST(BrowserHostOptions, HostFlagsFollowTheUserInterfaceOptions)
{
    struct TCase {
        const char* Name;
        std::uint32_t Options;
        DWORD Flags;
    };
    // Each single option maps to one bit, and the settings presets are checked as their combined
    // bits: the game frame adds only AutoComplete and Theme, so it keeps text selection, the help
    // menu, the 3D border and scroll bars.
    const TCase cases[] = {
        {"none", 0, DpiAware},
        {"text selection off", uiDisableTextSelect, DpiAware | Dialog},
        {"help menu off", uiDisableHelpMenu, DpiAware | NoHelpMenu},
        {"flat border", uiDontUse3DBorders, DpiAware | No3DBorder},
        {"no scroll bars", uiDontUseScrollBars, DpiAware | NoScrollBars},
        {"form auto-complete", uiEnablesFormsAutoComplete, DpiAware | AutoComplete},
        {"themes", uiEnableThemes, DpiAware | Theme},
        {"login browser", BrowserSettings::Login.UserInterfaceOptions,
         DpiAware | Dialog | NoHelpMenu | No3DBorder | NoScrollBars | AutoComplete | Theme},
        {"game frame", BrowserSettings::GameFrame.UserInterfaceOptions, DpiAware | AutoComplete | Theme},
        {"announcement", BrowserSettings::Announcement.UserInterfaceOptions,
         DpiAware | Dialog | NoHelpMenu | No3DBorder | NoScrollBars | AutoComplete | Theme},
    };
    for (const TCase& c : cases) {
        // A fresh settings object per case leaves every field but the options at its default, so
        // only the options can change the flags.
        TBrowserSettings settings;
        settings.UserInterfaceOptions = c.Options;
        EXPECT_EQ(HostUiFlags(settings), c.Flags) << c.Name;

        // The same bits reach the control through the site.
        TComPtr<TBrowserSite> site = MakeComObject<TBrowserSite>(nullptr, settings);
        DOCHOSTUIINFO info{};
        // cbSize is set before the call because the structure's size field tells the callee which
        // layout it may fill.
        info.cbSize = sizeof info;
        ASSERT_EQ(site->GetHostInfo(&info), S_OK) << c.Name;
        // The flags the site hands the control must equal what HostUiFlags computes for the same
        // settings.
        EXPECT_EQ(info.dwFlags, c.Flags) << c.Name;
    }
}

TEST(BrowserHostOptions, OnlyTheListedCtrlLettersAreSwallowed)
{
    struct TCase {
        const wchar_t* Letters;
        UINT Message;
        WPARAM Key;
        bool Ctrl;
        bool Blocked;
    };
    // Letters are matched against the upper-case virtual-key code, so a lower-case list still
    // blocks 'N' but a key code of 'n' matches nothing; an empty list blocks nothing.
    const TCase cases[] = {
        {L"N", WM_KEYDOWN, 'N', true, true},    {L"n", WM_KEYDOWN, 'N', true, true},  // letters in either case
        {L"N", WM_KEYDOWN, 'N', false, false},                                        // N alone is typing
        {L"N", WM_KEYUP, 'N', true, false},                                           // only the press is taken
        {L"N", WM_KEYDOWN, 'M', true, false},   {L"N", WM_KEYDOWN, 'C', true, false}, // copy stays with the page
        {L"NP", WM_KEYDOWN, 'P', true, true},   {L"", WM_KEYDOWN, 'N', true, false},
        {L"N", WM_SYSKEYDOWN, 'N', true, true}, // Ctrl+Alt+N
        {L"N", WM_KEYDOWN, 'n', true, false},   // 'n' is no key code
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IsBlockedCtrlShortcut(c.Letters, c.Message, c.Key, c.Ctrl), c.Blocked)
            << "letters " << testing::PrintToString(std::wstring(c.Letters)) << " key " << c.Key << " ctrl " << c.Ctrl;
}

// Holds the Ctrl key in this thread's keyboard state while it lives.
class TCtrlHeld {
public:
    // The whole keyboard state is saved first so the destructor can restore it exactly, even if
    // Ctrl was already down.
    TCtrlHeld()
    {
        GetKeyboardState(FSaved);
        // A separate copy is edited so FSaved keeps the state as it was.
        BYTE state[256];
        GetKeyboardState(state);
        // The high bit of an entry marks that key as pressed for this thread.
        state[VK_CONTROL] = 0x80;
        SetKeyboardState(state);
    }
    ~TCtrlHeld() { SetKeyboardState(FSaved); }

private:
    BYTE FSaved[256];
};

TEST(BrowserHostOptions, SiteAnswersMenusShortcutsAndScriptErrorsBySettings)
{
    // CGID_DocHostCommandHandler
    const GUID docHostCommands = {0xf38bc242, 0xb950, 0x11d1, {0x89, 0x18, 0x00, 0xc0, 0x4f, 0xc2, 0xc8, 0x36}};
    struct TCase {
        bool Silent;
        bool NoMenus;
        HRESULT Menu;
        HRESULT ScriptError;
    };
    // With menus off the site answers S_OK, handling the menu so none appears; with them on,
    // S_FALSE leaves it to the control. Script errors are handled only when Silent; otherwise not
    // supported.
    const TCase cases[] = {
        {false, true, S_OK, OLECMDERR_E_NOTSUPPORTED},
        {true, true, S_OK, S_OK},
        {false, false, S_FALSE, OLECMDERR_E_NOTSUPPORTED},
    };
    for (const TCase& c : cases) {
        TBrowserSettings settings;
        settings.Silent = c.Silent;
        settings.DisableAllPopupMenus = c.NoMenus;
        TComPtr<TBrowserSite> site = MakeComObject<TBrowserSite>(nullptr, settings);
        POINT at{10, 10};
        EXPECT_EQ(site->ShowContextMenu(0, &at, nullptr, nullptr), c.Menu) << "silent " << c.Silent;

        VARIANT out;
        VariantInit(&out);
        EXPECT_EQ(site->Exec(&docHostCommands, OLECMDID_SHOWSCRIPTERROR, 0, nullptr, &out), c.ScriptError)
            << "silent " << c.Silent;
        if (c.Silent) { // scripts go on running, no dialog
            EXPECT_EQ(out.vt, VT_BOOL);
            EXPECT_EQ(out.boolVal, VARIANT_TRUE);
        }
        // Without the document host command group the command is not supported, whatever the
        // settings.
        EXPECT_EQ(site->Exec(nullptr, OLECMDID_SHOWSCRIPTERROR, 0, nullptr, nullptr), OLECMDERR_E_NOTSUPPORTED);
    }

    // The game frame preset's shortcut list must block N but not C, as the answers below show.
    TComPtr<TBrowserSite> site = MakeComObject<TBrowserSite>(nullptr, BrowserSettings::GameFrame);
    MSG ctrlN{nullptr, WM_KEYDOWN, 'N', 0, 0, {}};
    MSG ctrlC{nullptr, WM_KEYDOWN, 'C', 0, 0, {}};
    // The message carries no Ctrl state, so the site reads Ctrl from the thread's keyboard state;
    // before TCtrlHeld exists, Ctrl is up.
    EXPECT_EQ(site->TranslateAcceleratorW(&ctrlN, nullptr, 0), S_FALSE) << "N without Ctrl";
    // Lives to the end of the test, so both following calls see Ctrl down, and the state is
    // restored afterwards.
    TCtrlHeld ctrl;
    EXPECT_EQ(site->TranslateAcceleratorW(&ctrlN, nullptr, 0), S_OK) << "Ctrl+N";
    EXPECT_EQ(site->TranslateAcceleratorW(&ctrlC, nullptr, 0), S_FALSE) << "Ctrl+C";
}

} // namespace
