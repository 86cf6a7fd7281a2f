#include "platform/gtk/Processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <fstream>
#include <memory>
#include <optional>
#include <string_view>

#include "common/TextUtf8.h"

extern char** environ;

namespace {

constexpr int KIdleNice = 19;

struct TDirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// "pid (name) S ...": the name and the state letter; the name may hold blanks
// and parentheses, so it runs to the last ')'.
struct TStat {
    std::string Name;
    char State = '?';
};

std::optional<TStat> ReadStat(const std::string& pid)
{
    std::ifstream in("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return std::nullopt;
    const std::size_t open = line.find('(');
    const std::size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open || close + 2 >= line.size())
        return std::nullopt;
    return TStat{line.substr(open + 1, close - open - 1), line[close + 2]};
}

struct TImage {
    std::string Path; // empty when /proc/<id>/exe cannot be read
    std::string Name;
};

// The executable's path and file name; nullopt for a process that has ended
// and waits to be reaped (it runs nothing any more) or that vanished meanwhile.
// A replaced or deleted file keeps the path it had.
std::optional<TImage> ExeImage(const std::string& pid)
{
    const auto stat = ReadStat(pid);
    if (!stat || stat->State == 'Z' || stat->State == 'X')
        return std::nullopt;
    char target[4096];
    const ssize_t n = readlink(("/proc/" + pid + "/exe").c_str(), target, sizeof(target) - 1);
    if (n <= 0)
        return TImage{{}, stat->Name};
    std::string path(target, static_cast<std::size_t>(n));
    constexpr std::string_view deleted = " (deleted)";
    if (path.ends_with(deleted))
        path.resize(path.size() - deleted.size());
    return TImage{path, path.substr(path.rfind('/') + 1)};
}

// posix_spawn's attribute and file-action objects, destroyed on every path.
class TSpawnSetup {
public:
    TSpawnSetup()
    {
        posix_spawnattr_init(&Attributes);
        posix_spawn_file_actions_init(&Actions);
    }
    TSpawnSetup(const TSpawnSetup&) = delete;
    TSpawnSetup& operator=(const TSpawnSetup&) = delete;
    ~TSpawnSetup()
    {
        posix_spawn_file_actions_destroy(&Actions);
        posix_spawnattr_destroy(&Attributes);
    }
    posix_spawnattr_t Attributes;
    posix_spawn_file_actions_t Actions;
};

} // namespace

std::uint32_t TLinuxProcesses::CurrentProcessId() const
{
    return static_cast<std::uint32_t>(getpid());
}

std::optional<std::vector<TProcessEntry>> TLinuxProcesses::Snapshot() const
{
    std::unique_ptr<DIR, TDirCloser> proc(opendir("/proc"));
    if (!proc)
        return std::nullopt;
    std::vector<TProcessEntry> result;
    while (const dirent* entry = readdir(proc.get())) {
        const std::string name = entry->d_name;
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (const auto exe = ExeImage(name))
            result.push_back({static_cast<std::uint32_t>(std::stoul(name)), FromUtf8(exe->Name), FromUtf8(exe->Path)});
    }
    return result;
}

namespace {

// Whether the process has ended: gone, or a zombie its parent has not
// collected yet (it holds no file any more).
bool HasEnded(std::uint32_t id)
{
    if (kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH)
        return true;
    std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const std::size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'Z';
}

} // namespace

// The previous program is not a child of this one: watched by asking
// whether it is there, a few times a second.
bool TLinuxProcesses::WaitForExit(std::uint32_t id, std::chrono::milliseconds timeout)
{
    if (id == 0 || id > static_cast<std::uint32_t>(INT32_MAX))
        return true;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (HasEnded(id))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool TLinuxProcesses::Terminate(std::uint32_t id, std::uint32_t)
{
    if (id == 0 || id > static_cast<std::uint32_t>(INT32_MAX))
        return false;
    return kill(static_cast<pid_t>(id), SIGKILL) == 0;
}

std::uint32_t TLinuxProcesses::Start(const TStartRequest& request)
{
    TSpawnSetup setup;
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&setup.Attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigdefault(&setup.Attributes, &defaults);
    if (request.Flags & StartNewProcessGroup)
        flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&setup.Attributes, flags);
    if (request.Flags & StartHidden) {
        posix_spawn_file_actions_addopen(&setup.Actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&setup.Actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&setup.Actions, 2, "/dev/null", O_WRONLY, 0);
    }

    const std::string program = ToUtf8(request.Program);
    std::vector<std::string> words{program};
    for (const auto& argument : request.Arguments)
        words.push_back(ToUtf8(argument));
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &setup.Actions, &setup.Attributes, argv.data(), environ) != 0)
        return 0;
    if (request.Flags & StartIdlePriority)
        setpriority(PRIO_PROCESS, static_cast<id_t>(pid), KIdleNice);
    return static_cast<std::uint32_t>(pid);
}

std::vector<std::uint8_t> TLinuxProcesses::EncodeScript(const std::wstring& text) const
{
    const std::string bytes = ToUtf8(text);
    return {bytes.begin(), bytes.end()};
}

std::uint32_t TLinuxProcesses::StartScript(const std::wstring& scriptFile, unsigned flags)
{
    // In a session of its own, so that it outlives this process and its terminal.
    return Start({L"/bin/sh", {scriptFile}, flags | StartNewProcessGroup});
}
