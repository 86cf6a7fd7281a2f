// What the logic must know of the system it is built for: facts that differ
// between the backends and are fixed for a build. Each backend states them in
// its own BackendFacts.cpp (platform/win32, platform/gtk), which the build
// compiles into the logic library; nothing in the logic asks which system it
// runs on.
#pragma once

// The form of the script that removes the program after it has quit.
enum class TRemovalScriptForm {
    Batch, // cmd.exe, lines ending in CR LF
    Shell, // /bin/sh
};

struct TBackendFacts {
    wchar_t PathDelim;                // between the parts of a path
    const wchar_t* NameDelimiters;    // what ends the folder part of a path ("C:" included on Windows)
    bool NamesIgnoreCase;             // whether file names match in any ASCII letter case
    const wchar_t* UpdateFileSuffix;  // after the update program's name in the download folder
    const wchar_t* InstalledExeName;  // the installed copy of the program
    const wchar_t* ShortcutExtension; // of the shortcuts setup makes
    const wchar_t* UninstallShortcutName;
    const wchar_t* InstalledIconName; // the icon file beside the copy; empty when shortcuts use the program's own
    const wchar_t* RemovalScriptName;
    TRemovalScriptForm RemovalScriptForm;
};

// This build's facts; set before any dynamic initialisation runs.
extern const TBackendFacts BackendFacts;
