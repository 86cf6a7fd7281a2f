// libFuzzer entry: the removal script written for arbitrary installed-copy
// and data-folder paths (any characters a file name may hold), run by sh in
// a scratch folder. Afterwards exactly the named files are gone: the copy,
// the data folder when nothing else is left in it (the script never removes
// a tree), and the script itself; every other file and folder of the scratch
// folder is as it was, and nothing new appeared.
#include <fuzzer/FuzzedDataProvider.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "common/TextUtf8.h"
#include "setup/uUnInstall.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr std::size_t MaxComponents = 4;
constexpr std::size_t MaxComponentBytes = 100;

fs::path MakeScratch()
{
    std::string pattern = (fs::temp_directory_path() / "zv-fuzz-removal-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    return pattern;
}

// The scratch folder of this process, removed when it ends.
const fs::path& Scratch()
{
    static const fs::path root = MakeScratch();
    static const bool removedAtExit = std::atexit([] {
                                          std::error_code ignored;
                                          fs::remove_all(Scratch(), ignored);
                                      }) == 0;
    (void)removedAtExit;
    return root;
}

// A relative path of 1..4 components made of the text: "/" separates, NUL
// is dropped, "." and ".." are no names; a component is cut to what a file
// name may hold. Empty when nothing is left.
std::wstring RelativePath(const std::wstring& text)
{
    std::vector<std::wstring> parts(1);
    for (wchar_t c : text) {
        if (c == L'/')
            parts.emplace_back();
        else if (c != L'\0' && ToUtf8(parts.back() + c).size() <= MaxComponentBytes)
            parts.back().push_back(c);
    }
    std::wstring path;
    std::size_t kept = 0;
    for (const auto& part : parts) {
        if (part.empty() || part == L"." || part == L".." || kept == MaxComponents)
            continue;
        path += (path.empty() ? L"" : L"/") + part;
        ++kept;
    }
    return path;
}

bool PutFile(const fs::path& file, const char* text)
{
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (fs::is_directory(file, error))
        return true;
    std::ofstream out(file, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

std::set<std::string> Tree(const fs::path& root)
{
    std::set<std::string> all;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
        all.insert(it->path().string());
    return all;
}

bool IsWithin(const std::string& path, const std::string& folder)
{
    return path == folder ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/');
}

int RunShell(const std::string& script, const std::string& folder)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    const char* argv[] = {"/bin/sh", script.c_str(), nullptr};
    pid_t child = 0;
    const int error = posix_spawn(&child, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        std::abort();
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            std::abort();
    return status;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::wstring dataRel = RelativePath(FromUtf8(input.ConsumeRandomLengthString(200)));
    const std::wstring exeRel = RelativePath(FromUtf8(input.ConsumeRemainingBytesAsString()));
    if (dataRel.empty() || exeRel.empty())
        return -1;

    const fs::path work = Scratch() / "work";
    const fs::path temp = Scratch() / "t m'p";
    std::error_code error;
    fs::remove_all(work, error);
    fs::remove_all(temp, error);
    fs::create_directories(work);
    fs::create_directories(temp);

    const std::string dataDir = (work / ToUtf8(dataRel)).string();
    const std::string exe = (work / ToUtf8(exeRel)).string();
    if (IsWithin(dataDir, exe) && dataDir != exe)
        return -1; // the copy is a file: it cannot hold the data folder

    // The named files, and what a wrong quoting or a split path would hit.
    fs::create_directories(dataDir, error);
    bool made = PutFile(exe, "program");
    for (const std::string& named : {dataDir, exe}) {
        const fs::path path(named);
        for (fs::path folder = path.parent_path(); IsWithin(folder.string(), work.string());
             folder = folder.parent_path())
            made = made && PutFile(folder / "keep", "keep");
        made = made && PutFile(path.string() + "~", "keep") && PutFile(path.string() + " x", "keep");
        const std::string first = named.substr(work.string().size() + 1);
        const std::string word = first.substr(0, first.find_first_of(" \t\n"));
        if (!word.empty() && word != first)
            made = made && PutFile(work / word, "keep");
    }
    if (!made)
        return -1; // a decoy's name stands in the way of a named path

    const std::string script = (temp / ToUtf8(RemovalScriptName)).string();
    std::ofstream(script, std::ios::binary) << ToUtf8(BuildShellRemovalScript(FromUtf8(exe), FromUtf8(dataDir)));
    std::set<std::string> expected;
    for (const std::string& path : Tree(Scratch()))
        if (!IsWithin(path, exe) && path != script)
            expected.insert(path);
    // The data folder goes when the copy was all it held.
    if (std::none_of(expected.begin(), expected.end(),
                     [&](const std::string& path) { return path != dataDir && IsWithin(path, dataDir); }))
        expected.erase(dataDir);

    const int status = RunShell(script, work.string());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        __builtin_trap(); // the script failed
    if (Tree(Scratch()) != expected)
        __builtin_trap(); // something named stayed, or something else went or appeared
    return 0;
}
