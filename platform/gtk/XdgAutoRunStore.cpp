/*
 * Stores start-at-logon command lines as XDG autostart desktop entries, one file per name. Every
 * method first maps the name through EntryPath, and a name that is not a plain file name makes it
 * return false or empty, except WriteValue, which throws. WriteValue encodes the command line into
 * Exec through ToExec, and ReadValue decodes it through FromExec. A command line therefore reads
 * back as written, except that newlines become spaces. SwitchOnForUser relies on that round trip
 * to rewrite an entry without the keys that switched it off.
 */
#include "platform/gtk/XdgAutoRunStore.h"

#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "common/TextUtf8.h"
#include "common/IniDocument.h"
#include "platform/gtk/PosixFiles.h"

namespace {

std::string AutostartDir()
{
    auto config = Env("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored like an unset one, falling back to $HOME/.config.
    const std::string base = (config && config->front() == '/') ? *config : HomeDir() + "/.config";
    return base + "/autostart";
}

// The entry's file; empty for a name that is not a plain file name.
std::string EntryPath(const std::wstring& name)
{
    const std::string file = ToUtf8(name);
    // A '/' could reach another folder, and a NUL would cut the path short in the C calls.
    if (file.empty() || file == "." || file == ".." || file.find('/') != std::string::npos ||
        file.find('\0') != std::string::npos)
        return {};
    return AutostartDir() + "/" + file + ".desktop";
}

// Exec of a desktop entry: a program in double quotes has \ " ` $ escaped
// inside them, every % is doubled, and the whole value escapes \ once more
// as a string of the entry file.
std::string ToExec(const std::string& commandLine)
{
    std::string exec;
    std::size_t rest = 0;
    // Only a leading quoted program gets shell escaping. For example, "\"/a$b\" -x 5%" becomes
    // "/a\\$b" -x 5%%, the backslash doubled by the second pass.
    if (!commandLine.empty() && commandLine.front() == '"') {
        const std::size_t close = commandLine.find('"', 1);
        // With no closing quote, the rest of the line is the program, and a closing quote is still
        // added.
        const std::size_t end = close == std::string::npos ? commandLine.size() : close;
        exec.push_back('"');
        for (char c : commandLine.substr(1, end - 1)) {
            if (c == '\\' || c == '"' || c == '`' || c == '$')
                exec.push_back('\\');
            exec.push_back(c);
        }
        exec.push_back('"');
        rest = close == std::string::npos ? end : close + 1;
    }
    exec += commandLine.substr(rest);
    std::string value;
    for (char c : exec) {
        if (c == '%')
            value += "%%";
        else if (c == '\\')
            value += "\\\\";
        else if (c == '\n' || c == '\r')
            value += ' ';
        else
            value.push_back(c);
    }
    return value;
}

std::string FromExec(const std::string& value)
{
    std::string exec;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Undoes the entry-file escapes and %% first. A lone trailing backslash is kept as it is.
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            exec.push_back(next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next);
        } else if (value[i] == '%' && i + 1 < value.size() && value[i + 1] == '%') {
            exec.push_back('%');
            ++i;
        } else {
            exec.push_back(value[i]);
        }
    }
    // Without a leading quote there are no inner escapes to undo.
    if (exec.empty() || exec.front() != '"')
        return exec;
    std::string commandLine = "\"";
    std::size_t i = 1;
    for (; i < exec.size() && exec[i] != '"'; ++i) {
        // Drops the escaping backslash and keeps the character it escaped.
        if (exec[i] == '\\' && i + 1 < exec.size())
            ++i;
        commandLine.push_back(exec[i]);
    }
    commandLine.push_back('"');
    if (i < exec.size())
        commandLine += exec.substr(i + 1);
    return commandLine;
}

} // namespace

bool TXdgAutoRunStore::Open()
{
    const std::string dir = AutostartDir();
    // Create the folder and its missing parents, outermost first.
    for (std::size_t at = dir.find('/', 1);; at = dir.find('/', at + 1)) {
        const std::string prefix = at == std::string::npos ? dir : dir.substr(0, at);
        ::mkdir(prefix.c_str(), 0700);
        if (at == std::string::npos)
            break;
    }
    struct stat st {};
    // The folder must exist and allow new files to be created in it.
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

bool TXdgAutoRunStore::ValueExists(const std::wstring& name) const
{
    const std::string path = EntryPath(name);
    struct stat st {};
    // Only a regular file counts; a folder of that name does not.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void TXdgAutoRunStore::WriteValue(const std::wstring& name, const std::wstring& commandLine)
{
    const std::string path = EntryPath(name);
    if (path.empty())
        throw std::runtime_error("invalid start-at-logon entry name");
    // A line break in Name would end the key early.
    std::string title = ToUtf8(name);
    for (char& c : title)
        if (c == '\n' || c == '\r')
            c = ' ';
    // The entry always gets enabled=true and never Hidden, which is how SwitchOnForUser clears a
    // user's switch-off.
    std::string entry = "[Desktop Entry]\nType=Application\nName=" + title + "\nExec=" + ToExec(ToUtf8(commandLine)) +
                        "\nX-GNOME-Autostart-enabled=true\n";
    if (!WriteFileAtomically(path, entry, 0644))
        throw std::runtime_error("cannot write the start-at-logon entry " + path);
}

bool TXdgAutoRunStore::DeleteValue(const std::wstring& name)
{
    const std::string path = EntryPath(name);
    // False for a bad name or any unlink failure, including a missing file.
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

std::wstring TXdgAutoRunStore::ReadValue(const std::wstring& name) const
{
    const std::string path = EntryPath(name);
    if (path.empty())
        return {};
    const auto content = ReadWholeFile(path);
    if (!content)
        return {};
    // A missing file, group or Exec key all read as an empty command line.
    const auto exec = TIniDocument(*content).Find("Desktop Entry", "Exec");
    return exec ? FromUtf8(FromExec(*exec)) : std::wstring();
}

bool TXdgAutoRunStore::IsSwitchedOffByUser(const std::wstring& name) const
{
    const std::string path = EntryPath(name);
    if (path.empty())
        return false;
    const auto content = ReadWholeFile(path);
    if (!content)
        return false;
    const TIniDocument entry(*content);
    const auto hidden = entry.Find("Desktop Entry", "Hidden");
    const auto enabled = entry.Find("Desktop Entry", "X-GNOME-Autostart-enabled");
    // Only the exact values "true" and "false" count; "True" switches nothing off.
    return (hidden && *hidden == "true") || (enabled && *enabled == "false");
}

bool TXdgAutoRunStore::SwitchOnForUser(const std::wstring& name)
{
    const std::wstring commandLine = ReadValue(name);
    // An entry whose Exec reads as empty is left untouched.
    if (commandLine.empty())
        return false;
    try {
        WriteValue(name, commandLine);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}
