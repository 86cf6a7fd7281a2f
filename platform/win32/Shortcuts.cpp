/*
 * Reads, writes and resolves shell shortcut files through the shell-link object, and asks the
 * shell to unpin one from the taskbar. Each public method holds its own COM apartment for the
 * length of the call. It makes or loads a link object through MakeLinkObject or LoadLink, and
 * reads the target through TargetPath, which tries the item list before the ANSI path.
 */
#include "platform/win32/Shortcuts.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <stdexcept>

#include "platform/win32/ComPtr.h"
#include "platform/win32/ComApartment.h"

namespace {

// Size in characters, terminating zero included, of the one buffer Read uses in turn for the
// arguments, working folder, description and icon path.
constexpr int KTextChars = 1025;

// Two interfaces of one shell-link object: Link sets and reads the fields, File loads and saves
// the file.
struct TLinkObject {
    TComPtr<IShellLinkW> Link;
    TComPtr<IPersistFile> File;
};

// The shell-link object with both interfaces; empty members when it cannot be made.
TLinkObject MakeLinkObject()
{
    TLinkObject result;
    if (FAILED(
            CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, result.Link.PutVoid())))
        return {};
    // A failure of either step gives an all-empty result, so callers need only test Link.
    result.File = result.Link.As<IPersistFile>(IID_IPersistFile);
    if (!result.File)
        return {};
    return result;
}

TLinkObject LoadLink(const std::wstring& shortcutFile)
{
    TLinkObject link = MakeLinkObject();
    // The file is opened read-only; a missing or unreadable file gives the empty object.
    if (!link.Link || FAILED(link.File->Load(shortcutFile.c_str(), STGM_READ)))
        return {};
    return link;
}

// The link's target as a path. GetPath turns characters outside the ANSI code
// page into '?', so the item list is asked first.
std::wstring TargetPath(IShellLinkW* link)
{
    PIDLIST_ABSOLUTE items = nullptr;
    if (SUCCEEDED(link->GetIDList(&items)) && items) {
        wchar_t path[MAX_PATH + 1] = {};
        const BOOL ok = SHGetPathFromIDListW(items, path);
        // The item list is freed whether or not it yielded a path.
        CoTaskMemFree(items);
        if (ok)
            return path;
    }
    wchar_t path[MAX_PATH + 1] = {};
    WIN32_FIND_DATAW data{};
    // Only S_OK counts, because a link with no file-system path answers S_FALSE.
    if (link->GetPath(path, MAX_PATH + 1, &data, 0) == S_OK)
        return path;
    return {};
}

} // namespace

void TWinShortcuts::Write(const std::wstring& shortcutFile, const TShortcut& shortcut)
{
    const TComApartment com;
    TLinkObject link = MakeLinkObject();
    if (!link.Link)
        throw std::runtime_error("the shell-link object cannot be created");
    link.Link->SetPath(shortcut.Target.c_str());
    link.Link->SetWorkingDirectory(shortcut.WorkingFolder.c_str());
    link.Link->SetDescription(shortcut.Description.c_str());
    link.Link->SetIconLocation(shortcut.IconPath.c_str(), shortcut.IconIndex);
    // Arguments are set only when there are some; the other fields are set even when empty.
    if (!shortcut.Arguments.empty())
        link.Link->SetArguments(shortcut.Arguments.c_str());
    // FALSE: the link object does not take the saved file as its current file.
    link.File->Save(shortcutFile.c_str(), FALSE);
}

std::wstring TWinShortcuts::Resolve(const std::wstring& shortcutFile)
{
    const TComApartment com;
    TLinkObject link = LoadLink(shortcutFile);
    // No search for a moved target, no link tracking and no update of the
    // link file: a broken link answers at once instead of after seconds.
    const DWORD flags = SLR_NO_UI | SLR_NOUPDATE | SLR_NOSEARCH | SLR_NOTRACK;
    // A link that cannot be loaded or resolved gives an empty path.
    if (!link.Link || FAILED(link.Link->Resolve(nullptr, flags)))
        return {};
    return TargetPath(link.Link.Get());
}

TShortcut TWinShortcuts::Read(const std::wstring& shortcutFile)
{
    const TComApartment com;
    TShortcut result;
    TLinkObject link = LoadLink(shortcutFile);
    // A file that cannot be loaded gives an all-empty shortcut.
    if (!link.Link)
        return result;
    result.Target = TargetPath(link.Link.Get());
    wchar_t text[KTextChars] = {};
    if (SUCCEEDED(link.Link->GetArguments(text, KTextChars)))
        result.Arguments = text;
    // Cleared between the getters, so one that succeeds without writing gives empty text and not
    // the previous field's.
    text[0] = 0;
    if (SUCCEEDED(link.Link->GetWorkingDirectory(text, KTextChars)))
        result.WorkingFolder = text;
    text[0] = 0;
    if (SUCCEEDED(link.Link->GetDescription(text, KTextChars)))
        result.Description = text;
    text[0] = 0;
    int index = 0;
    if (SUCCEEDED(link.Link->GetIconLocation(text, KTextChars, &index))) {
        result.IconPath = text;
        result.IconIndex = index;
    }
    return result;
}

void TWinShortcuts::Unpin(const std::wstring& shortcutFile)
{
    // The shell's "taskbarunpin" verb, applied to the shortcut file itself.
    ShellExecuteW(nullptr, L"taskbarunpin", shortcutFile.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
