// The Windows build's facts for the logic.
#include "platform/BackendFacts.h"

// constinit makes these facts constant-initialised, so code that runs during other static
// initialisation already sees them filled in.
constinit const TBackendFacts BackendFacts{
    .PathDelim = L'\\',
    .NameDelimiters = L"\\:",
    .NamesIgnoreCase = true,
    .UpdateFileSuffix = L".exe",
    .InstalledExeName = L"vk.exe",
    .ShortcutExtension = L".lnk",
    .UninstallShortcutName = L"uninst.lnk",
    .InstalledIconName = L"",
    .RemovalScriptName = L"~vkuninstmyself.bat",
    .RemovalScriptForm = TRemovalScriptForm::Batch,
};
