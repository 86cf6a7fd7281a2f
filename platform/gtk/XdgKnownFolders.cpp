/*
 * Maps special folders, the temporary folder and the private temporary folder to paths under the
 * XDG base directories, reading the environment through Env and HomeDir. The desktop comes from
 * the XDG_DESKTOP_DIR line of user-dirs.dirs in the config home; that value is unquoted, unescaped
 * and has a leading $HOME expanded, with ~/Desktop as the fallback. Application menus and data go
 * under the data home. Each call reads the environment and the file afresh, so nothing is cached
 * between calls.
 */
#include "platform/gtk/XdgKnownFolders.h"

#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "common/Paths.h"
#include "common/TextUtf8.h"
#include "platform/gtk/PosixFiles.h"

namespace {

// An XDG base folder: the variable when it holds an absolute path, else the fallback under $HOME.
std::string XdgBase(const char* variable, const char* fallbackUnderHome)
{
    // Only an absolute value is taken. A relative or missing variable gives the fallback:
    // XDG_DATA_HOME=data yields $HOME/.local/share.
    if (auto value = Env(variable); value && value->front() == '/')
        return *value;
    return HomeDir() + "/" + fallbackUnderHome;
}

std::string DataHome()
{
    return XdgBase("XDG_DATA_HOME", ".local/share");
}
std::string ConfigHome()
{
    return XdgBase("XDG_CONFIG_HOME", ".config");
}

// XDG_DESKTOP_DIR="$HOME/..." or "/absolute" from user-dirs.dirs; empty when absent.
std::string DesktopFromUserDirs()
{
    // When ReadWholeFile yields nothing, the result is empty and SpecialFolderPath falls back to
    // $HOME/Desktop.
    const auto content = ReadWholeFile(ConfigHome() + "/user-dirs.dirs");
    if (!content)
        return {};
    const std::string key = "XDG_DESKTOP_DIR=";
    std::size_t lineStart = 0;
    while (lineStart < content->size()) {
        std::size_t lineEnd = content->find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = content->size();
        std::string line = content->substr(lineStart, lineEnd - lineStart);
        // Stepping past the newline means a last line without one still ends the loop, once
        // lineStart passes the size.
        lineStart = lineEnd + 1;
        const std::size_t first = line.find_first_not_of(" \t");
        // Leading blanks are skipped, and blank lines and other keys are passed over. The first
        // matching line alone decides the result.
        if (first == std::string::npos || line.compare(first, key.size(), key) != 0)
            continue;
        std::string value = line.substr(first + key.size());
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t'))
            value.pop_back();
        // A value without surrounding quotes ends the search with nothing; later lines are not
        // tried.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"')
            return {};
        value = value.substr(1, value.size() - 2);
        std::string path;
        for (std::size_t i = 0; i < value.size(); ++i) {
            // A backslash makes the next character literal, so the quoted text a\"b becomes a"b. A
            // lone backslash at the end is kept as it is.
            if (value[i] == '\\' && i + 1 < value.size())
                path.push_back(value[++i]);
            else
                path.push_back(value[i]);
        }
        // Only a leading $HOME is replaced: $HOME/Desk becomes HomeDir() + "/Desk". $HOME
        // elsewhere in the path stays as written.
        if (path.rfind("$HOME", 0) == 0)
            path = HomeDir() + path.substr(5);
        // Anything still not absolute, including an empty value, is refused.
        if (path.empty() || path.front() != '/')
            return {};
        return path;
    }
    return {};
}

} // namespace

// A folder kind outside the listed cases leaves path empty and gives an empty wide string.
std::wstring TXdgKnownFolders::SpecialFolderPath(TSpecialFolder folder) const
{
    std::string path;
    switch (folder) {
    case TSpecialFolder::DesktopDirectory:
        path = DesktopFromUserDirs();
        if (path.empty())
            path = HomeDir() + "/Desktop";
        break;
    case TSpecialFolder::StartMenu:
    case TSpecialFolder::Programs:
        path = DataHome() + "/applications";
        break;
    case TSpecialFolder::CommonAppData:
    case TSpecialFolder::LocalAppData:
        path = DataHome();
        break;
    }
    return FromUtf8(path);
}

std::wstring TXdgKnownFolders::TempDir() const
{
    // TMPDIR is taken as set, without checking that it is absolute. A trailing delimiter is added
    // either way.
    return IncludeTrailingDelimiter(FromUtf8(Env("TMPDIR").value_or("/tmp")));
}

std::wstring TXdgKnownFolders::PrivateTempDir() const
{
    if (const auto runtime = Env("XDG_RUNTIME_DIR"); runtime && runtime->front() == '/') {
        struct stat st {};
        // lstat examines the entry itself, so a symbolic link fails S_ISDIR and the code falls
        // back to TempDir().
        if (::lstat(runtime->c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
            (st.st_mode & 077) == 0)
            return IncludeTrailingDelimiter(FromUtf8(*runtime));
    }
    return TempDir();
}
