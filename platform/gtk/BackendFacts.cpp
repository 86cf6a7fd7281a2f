// The Linux build's facts for the logic.
#include "platform/BackendFacts.h"

// On Linux names differ by case and are split only at '/', so NamesIgnoreCase is false; removal
// runs a shell script.
constinit const TBackendFacts BackendFacts{
    .PathDelim = L'/',
    .NameDelimiters = L"/",
    .NamesIgnoreCase = false,
    .UpdateFileSuffix = L"-linux",
    .InstalledExeName = L"vk",
    .ShortcutExtension = L".desktop",
    .UninstallShortcutName = L"uninst.desktop",
    .InstalledIconName = L"vk.png",
    .RemovalScriptName = L"~vkuninstmyself.sh",
    .RemovalScriptForm = TRemovalScriptForm::Shell,
};
