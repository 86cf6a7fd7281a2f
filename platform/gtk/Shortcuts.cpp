/*
 * Stores shortcuts as desktop entries and reads them back. Write builds the entry text from a
 * TShortcut and puts it in place through a temporary file. Read loads the main group, accepts only
 * Type=Application, and splits Exec back into target and arguments. Resolve is Read's target, and
 * Unpin does nothing. Arguments travel as blank-separated words: Write splits them and Read joins
 * them with single blanks, so "a  b" reads back as "a b".
 */
#include "platform/gtk/Shortcuts.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "common/Paths.h"
#include "common/TextUtf8.h"
#include "platform/gtk/DesktopEntry.h"

namespace {

// Splits on any run of whitespace; empty or all-blank text gives no words.
std::vector<std::string> ArgumentWords(const std::wstring& arguments)
{
    std::vector<std::string> words;
    std::wistringstream in(arguments);
    std::wstring word;
    while (in >> word)
        words.push_back(ToUtf8(word));
    return words;
}

// The entry's shown name: the file name without its ".desktop".
std::wstring EntryName(const std::wstring& shortcutFile)
{
    std::wstring name = ExtractFileName(shortcutFile);
    const std::size_t dot = name.rfind(L'.');
    // "Tool.desktop" gives "Tool" and "a.b.desktop" gives "a.b"; a name whose only dot leads, such
    // as ".hidden", stays whole.
    return dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot);
}

std::optional<std::map<std::string, std::string>> LoadEntry(const std::wstring& shortcutFile)
{
    std::ifstream in(ToUtf8(shortcutFile), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // An entry with no Type key fails this check as well.
    auto keys = DesktopEntry::ParseMainGroup(text.str());
    if (!keys || (*keys)["Type"] != "Application")
        return std::nullopt;
    return keys;
}

} // namespace

void TLinuxShortcuts::Write(const std::wstring& shortcutFile, const TShortcut& shortcut)
{
    using DesktopEntry::EscapeValue;
    std::vector<std::string> exec{ToUtf8(shortcut.Target)};
    for (auto& word : ArgumentWords(shortcut.Arguments))
        exec.push_back(std::move(word));
    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
    text += "Name=" + EscapeValue(ToUtf8(EntryName(shortcutFile))) + "\n";
    text += "Comment=" + EscapeValue(ToUtf8(shortcut.Description)) + "\n";
    // BuildExec quotes the words by Exec's rules, and EscapeValue then escapes that whole line as
    // a value.
    text += "Exec=" + EscapeValue(DesktopEntry::BuildExec(exec)) + "\n";
    text += "Path=" + EscapeValue(ToUtf8(shortcut.WorkingFolder)) + "\n";
    text += "Icon=" + EscapeValue(ToUtf8(shortcut.IconPath)) + "\n";
    text += "Terminal=false\n";

    // Written beside the target name, then renamed over it: a reader never
    // sees half an entry. Launchers on a desktop are trusted when executable.
    const std::string path = ToUtf8(shortcutFile);
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        // When opening or flushing fails, it returns before the rename, so the entry at path is
        // left as it was.
        if (!out)
            return;
        out << text;
        if (!out.flush())
            return;
    }
    // Set before the rename, so the entry appears already executable.
    chmod(temporary.c_str(), 0755);
    // If the rename fails, the temporary is removed and the old entry stays in place.
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        std::remove(temporary.c_str());
}

std::wstring TLinuxShortcuts::Resolve(const std::wstring& shortcutFile)
{
    return Read(shortcutFile).Target;
}

TShortcut TLinuxShortcuts::Read(const std::wstring& shortcutFile)
{
    TShortcut result;
    auto keys = LoadEntry(shortcutFile);
    if (!keys)
        return result;
    // An unreadable file, a non-application entry, or an Exec that cannot be split or holds no
    // word yields an empty shortcut.
    auto words = DesktopEntry::SplitExec((*keys)["Exec"]);
    if (!words || words->empty())
        return result;
    result.Target = FromUtf8((*words)[0]);
    // {"/bin/app", "-a", "x"} gives Target "/bin/app" and Arguments "-a x".
    for (std::size_t i = 1; i < words->size(); ++i)
        result.Arguments += (i > 1 ? L" " : L"") + FromUtf8((*words)[i]);
    result.WorkingFolder = FromUtf8((*keys)["Path"]);
    result.Description = FromUtf8((*keys)["Comment"]);
    result.IconPath = FromUtf8((*keys)["Icon"]);
    return result;
}

void TLinuxShortcuts::Unpin(const std::wstring&)
{}
