/*
 * Small file and process helpers for the Linux backend. TUniqueFd owns one descriptor and closes
 * it on reset or destruction, and the readers and writers here use it. The readers open a path
 * once, check with fstat that it is a regular file, and read with EINTR retries. CreateUniqueFile
 * names a temporary after the target plus the process id. WriteFileAtomically and
 * RemoveOrphanedTemporaries depend on that naming: the first renames the temporary over the
 * target, and the second removes the temporaries whose process no longer runs.
 */
#include "platform/gtk/PosixFiles.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/TemporaryNames.h"
#include "common/TextUtf8.h"

namespace {

// The fixed buffer size used by ReadFileBlocks.
constexpr std::size_t BlockBytes = 256 * 1024;

struct TDirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

TUniqueFd& TUniqueFd::operator=(TUniqueFd&& other) noexcept
{
    // A self-move would otherwise close the descriptor it is about to keep.
    if (this != &other)
        Reset(other.Release());
    return *this;
}

TUniqueFd::~TUniqueFd()
{
    Reset();
}

int TUniqueFd::Release()
{
    // The caller becomes responsible for closing the returned descriptor.
    const int fd = FFd;
    FFd = -1;
    return fd;
}

void TUniqueFd::Reset(int fd)
{
    // The old descriptor is closed before the new one is taken; Reset() alone just closes.
    if (FFd >= 0)
        ::close(FFd);
    FFd = fd;
}

namespace {

// A regular file open for reading, and its size; invalid for anything else.
TUniqueFd OpenRegularFile(const std::string& path, std::size_t& size)
{
    TUniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    // The check is made on the opened descriptor, so the file read is the one that was checked.
    if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    size = static_cast<std::size_t>(st.st_size);
    return fd;
}

// The next bytes of fd: how many (0 at its end), -1 on an error.
ssize_t ReadSome(int fd, char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        // Only EINTR is retried. End of file (0) and other errors go back to the caller.
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

} // namespace

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    std::size_t size = 0;
    const TUniqueFd fd = OpenRegularFile(path, size);
    if (!fd.Valid())
        return std::nullopt;
    std::string content;
    // The size is only a hint: reading goes on until end of file, so a file that grows is still
    // read whole.
    content.reserve(size);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ReadSome(fd.Get(), buffer, sizeof buffer);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return content;
        content.append(buffer, static_cast<std::size_t>(n));
    }
}

bool ReadFileBlocks(const std::string& path, const std::function<bool(std::string_view)>& take)
{
    std::size_t size = 0;
    const TUniqueFd fd = OpenRegularFile(path, size);
    if (!fd.Valid())
        return false;
    // One buffer for the whole file, however large: no memory grows with it.
    const auto buffer = std::make_unique_for_overwrite<char[]>(BlockBytes);
    for (;;) {
        const ssize_t n = ReadSome(fd.Get(), buffer.get(), BlockBytes);
        if (n < 0)
            return false;
        // When take returns false, the reading stops early, and the result is still true.
        if (n == 0 || !take(std::string_view(buffer.get(), static_cast<std::size_t>(n))))
            return true;
    }
}

bool WriteFully(int fd, const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A short write advances past the bytes written, and the rest is retried.
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

TUniqueFd CreateUniqueFile(const std::string& path, mode_t mode, std::string& createdName)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Example: path "/x/a", process 1234, counter 0 gives "/x/a.~1234.0." followed by a random
        // number below 2^24. The atomic counter keeps threads of one process apart.
        createdName = path + ".~" + std::to_string(::getpid()) + "." + std::to_string(counter++) + "." +
                      std::to_string(::random() & 0xFFFFFF);
        TUniqueFd fd(::open(createdName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
        // Only a name collision is retried, up to 100 times. Any other error returns the invalid
        // descriptor.
        if (fd.Valid() || errno != EEXIST)
            return fd;
    }
    return TUniqueFd();
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, mode_t newMode)
{
    std::string temp;
    TUniqueFd fd = CreateUniqueFile(path, newMode, temp);
    if (!fd.Valid())
        return false;
    // A replaced file keeps its permissions.
    struct stat old {};
    bool ok = true;
    // The mode is copied only when path already exists; otherwise newMode less the umask applies.
    if (::stat(path.c_str(), &old) == 0)
        ok = ::fchmod(fd.Get(), old.st_mode & 07777) == 0;
    ok = ok && WriteFully(fd.Get(), bytes.data(), bytes.size()) && ::fsync(fd.Get()) == 0;
    fd.Reset();
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool ProcessRuns(std::uint32_t id)
{
    // Zero and values beyond pid_t's range are refused before kill sees them.
    if (id == 0 || id > static_cast<std::uint32_t>(INT_MAX))
        return false;
    // Signal 0 only checks for existence. EPERM means the process exists but belongs to another
    // user.
    if (::kill(static_cast<pid_t>(id), 0) != 0 && errno != EPERM)
        return false;
    // One that has ended and waits to be reaped runs nothing: "pid (name) Z ...".
    const auto stat = ReadWholeFile("/proc/" + std::to_string(id) + "/stat");
    // The last ')' is used because the name in parentheses may itself contain ')'. Example: "42
    // (a) b) Z 1" has 'Z' two characters after it, so the process counts as ended.
    const std::size_t close = stat ? stat->rfind(')') : std::string::npos;
    // If the stat file cannot be read or parsed, the process still counts as running.
    return close == std::string::npos || close + 2 >= stat->size() || (*stat)[close + 2] != 'Z';
}

void RemoveOrphanedTemporaries(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // Examples: "log" gives ".", "/log" gives "/", and "/x/log" gives "/x".
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::wstring fileName = FromUtf8(slash == std::string::npos ? path : path.substr(slash + 1));
    std::unique_ptr<DIR, TDirCloser> dir(::opendir(folder.c_str()));
    if (!dir)
        return;
    while (const dirent* item = ::readdir(dir.get())) {
        const auto owner = TemporaryOwner(fileName, FromUtf8(item->d_name), false);
        // Entries that TemporaryOwner gives no owner for, and those whose owner still runs, are
        // kept.
        if (!owner || ProcessRuns(*owner))
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir.get()), item->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            ::unlinkat(::dirfd(dir.get()), item->d_name, 0);
    }
}

std::optional<std::string> Env(const char* name)
{
    const char* value = std::getenv(name);
    // An empty value is treated the same as an unset one.
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

std::string HomeDir()
{
    if (auto home = Env("HOME"))
        return *home;
    // Used only when HOME is unset or empty. "/" is returned when the password database has no
    // entry.
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/";
}
