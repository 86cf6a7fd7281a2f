/*
 * Implements the file-system interface with POSIX and Linux calls on UTF-8 paths. Every write that
 * replaces or creates a file under a final name goes through a temporary made by CreateUniqueFile.
 * That temporary is filled, flushed with fsync and then renamed, and on failure it is unlinked.
 * Moves across file systems fall back to that same copy. AppendCapped rotates a log file under an
 * flock, and the lock plus an inode check keep concurrent writers from rotating it twice. Listing,
 * comparison and ownership queries only read metadata or content and change nothing.
 */
#include "platform/gtk/PosixFileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/Paths.h"
#include "common/TextUtf8.h"
#include "common/Wildcard.h"
#include "platform/gtk/PosixFiles.h"

namespace {

// Every public method converts its wide path with this before calling the system.
std::string Native(const std::wstring& path)
{
    return ToUtf8(path);
}

// Deleter so that List closes the directory stream on every return path.
struct TDirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Copies the bytes of an open file into a new file next to target and renames
// it there; replace = false refuses an existing target.
bool CopyInto(int source, mode_t mode, const std::string& target, bool replace)
{
    std::string temp;
    // The temporary is created with mode 0600 and only then given the requested mode, so it is
    // never briefly open more widely.
    TUniqueFd out = CreateUniqueFile(target, 0600, temp);
    if (!out.Valid())
        return false;
    bool ok = ::fchmod(out.Get(), mode) == 0;
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(source, buffer, sizeof buffer);
        // A read interrupted by a signal is retried; any other negative result ends the copy as a
        // failure.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // End of file (n == 0) is success. An error leaves ok false.
            ok = n == 0;
            break;
        }
        ok = WriteFully(out.Get(), buffer, static_cast<std::size_t>(n));
    }
    // Flushed before the rename, so the final name never points to content not yet on disk.
    ok = ok && ::fsync(out.Get()) == 0;
    // Closed before the rename and the unlink.
    out.Reset();
    if (ok)
        ok = replace ? ::rename(temp.c_str(), target.c_str()) == 0
                     : ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

} // namespace

bool TPosixFileSystem::FileExists(const std::wstring& path) const
{
    struct stat st {};
    // stat follows links. A link to a file counts as a file, and anything that is not a directory
    // counts, devices included.
    return ::stat(Native(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool TPosixFileSystem::DirectoryExists(const std::wstring& path) const
{
    struct stat st {};
    return ::stat(Native(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool TPosixFileSystem::RemoveFile(const std::wstring& path)
{
    return ::unlink(Native(path).c_str()) == 0;
}

bool TPosixFileSystem::CopyFileTo(const std::wstring& from, const std::wstring& to, bool failIfExists)
{
    // Only a regular file is copied. Its permission bits, including the set-id and sticky bits
    // (07777), go to the copy.
    TUniqueFd source(::open(Native(from).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (!source.Valid() || ::fstat(source.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return CopyInto(source.Get(), st.st_mode & 07777, Native(to), !failIfExists);
}

bool TPosixFileSystem::MoveFileTo(const std::wstring& from, const std::wstring& to)
{
    const std::string source = Native(from);
    const std::string target = Native(to);
    // The first try is a plain rename that refuses an existing target.
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only a move across file systems (EXDEV) falls back to copying. Any other rename failure is
    // returned as is.
    if (errno != EXDEV)
        return false;
    TUniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (!in.Valid() || ::fstat(in.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // The copy also refuses an existing target, so a file that appears in the meantime is still
    // kept.
    if (!CopyInto(in.Get(), st.st_mode & 07777, target, false))
        return false;
    ::unlink(source.c_str());
    return true;
}

bool TPosixFileSystem::MakeDirectory(const std::wstring& path)
{
    // Mode 0777, reduced by the process umask.
    return ::mkdir(Native(path).c_str(), 0777) == 0;
}

bool TPosixFileSystem::RemoveEmptyDirectory(const std::wstring& path)
{
    return ::rmdir(Native(path).c_str()) == 0;
}

std::vector<TDirEntry> TPosixFileSystem::List(const std::wstring& folder, const std::wstring& pattern) const
{
    std::vector<TDirEntry> entries;
    const std::string base = Native(folder);
    std::unique_ptr<DIR, TDirCloser> dir(::opendir(base.c_str()));
    if (!dir)
        return entries;
    // Every entry that matches pattern is returned, "." and ".." included, in the order readdir
    // gives.
    while (const dirent* item = ::readdir(dir.get())) {
        const std::wstring name = FromUtf8(item->d_name);
        if (!WildcardMatch(pattern, name, false))
            continue;
        TDirEntry entry;
        entry.Name = name;
        struct stat st {};
        // When this lstat-like call fails, the entry keeps its default flags.
        if (::fstatat(::dirfd(dir.get()), item->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            entry.IsLink = S_ISLNK(st.st_mode);
            if (entry.IsLink) {
                struct stat target {};
                // For a link, IsDirectory describes its target; a broken link gives false.
                entry.IsDirectory =
                    ::fstatat(::dirfd(dir.get()), item->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
            } else {
                entry.IsDirectory = S_ISDIR(st.st_mode);
            }
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<std::vector<std::uint8_t>> TPosixFileSystem::ReadAll(const std::wstring& path) const
{
    const auto content = ReadWholeFile(Native(path));
    if (!content)
        return std::nullopt;
    return std::vector<std::uint8_t>(content->begin(), content->end());
}

bool TPosixFileSystem::IsSameFile(const std::wstring& a, const std::wstring& b) const
{
    struct stat first {};
    struct stat second {};
    // Both paths must resolve. Equal device and inode means the same file, for example two hard
    // links.
    return ::stat(Native(a).c_str(), &first) == 0 && ::stat(Native(b).c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

void TPosixFileSystem::RemoveOrphanedTemporaries(const std::wstring& path)
{
    ::RemoveOrphanedTemporaries(Native(path));
}

bool TPosixFileSystem::WriteAll(const std::wstring& path, const std::vector<std::uint8_t>& bytes)
{
    // New files get 0666 less the umask; a replaced file keeps its mode.
    return WriteFileAtomically(Native(path), std::string(bytes.begin(), bytes.end()));
}

bool TPosixFileSystem::WriteExecutable(const std::wstring& path, const std::vector<std::uint8_t>& bytes)
{
    const std::string target = Native(path);
    std::string temp;
    TUniqueFd out = CreateUniqueFile(target, 0700, temp);
    if (!out.Valid())
        return false;
    // fchmod is needed because the umask may have narrowed the 0700 given at creation.
    bool ok =
        ::fchmod(out.Get(), 0700) == 0 && WriteFully(out.Get(), bytes.data(), bytes.size()) && ::fsync(out.Get()) == 0;
    out.Reset();
    // rename replaces an existing file at path.
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

namespace {

// The file at path opened for appending; never through a link, never
// anything but a regular file.
TUniqueFd OpenForAppending(const std::string& path, struct stat& st)
{
    // O_NOFOLLOW makes the open fail when path is a link. A missing file is created with mode
    // 0600.
    TUniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return TUniqueFd();
    return fd;
}

// Moves the full file open as fd to previous, while path still names it.
// The lock makes the check and the move one step for every process that
// opened this file: the one that comes second finds the name taken by a
// new file and leaves it.
void MoveFullFile(int fd, const struct stat& opened, const std::string& path, const std::string& previous)
{
    // Without the lock nothing is moved, and the caller simply reopens path.
    if (::flock(fd, LOCK_EX) != 0)
        return;
    struct stat named {};
    // lstat compares the name itself with the open file. If the name now holds another file,
    // another process has already moved this one.
    if (::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
        ::rename(path.c_str(), previous.c_str());
    ::flock(fd, LOCK_UN);
}

} // namespace

bool TPosixFileSystem::AppendCapped(const std::wstring& path, std::string_view bytes, std::uint64_t cap,
                                    const std::wstring& previous)
{
    const std::string target = Native(path);
    struct stat st {};
    TUniqueFd fd = OpenForAppending(target, st);
    if (!fd.Valid())
        return false;
    // An empty file is never rotated, even when bytes alone exceed cap. Example: cap 1000, file
    // size 900, 200 bytes: 1100 > 1000, so the file moves to previous (replacing it) and the 200
    // bytes start a new file.
    if (st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) + bytes.size() > cap) {
        MoveFullFile(fd.Get(), st, target, Native(previous));
        // Reopening creates the new file, or finds the one another process has just created.
        fd = OpenForAppending(target, st);
        if (!fd.Valid())
            return false;
    }
    // One write: O_APPEND puts it at the end as a whole, whoever else appends.
    return WriteFully(fd.Get(), bytes.data(), bytes.size());
}

TFileOwner TPosixFileSystem::OwnerOf(const std::wstring& path) const
{
    struct stat st {};
    // lstat: for a link, its own owner, not the target's.
    if (::lstat(Native(path).c_str(), &st) != 0)
        return TFileOwner::Unknown;
    if (st.st_uid == ::geteuid())
        return TFileOwner::ThisUser;
    return st.st_uid == 0 ? TFileOwner::System : TFileOwner::SomeoneElse;
}

bool TPosixFileSystem::HaveSameContent(const std::wstring& a, const std::wstring& b) const
{
    TUniqueFd first(::open(Native(a).c_str(), O_RDONLY | O_CLOEXEC));
    TUniqueFd second(::open(Native(b).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st1 {};
    struct stat st2 {};
    // Different sizes settle the answer before any byte is read.
    if (!first.Valid() || !second.Valid() || ::fstat(first.Get(), &st1) != 0 || ::fstat(second.Get(), &st2) != 0 ||
        !S_ISREG(st1.st_mode) || !S_ISREG(st2.st_mode) || st1.st_size != st2.st_size)
        return false;
    // Reads one block of fd in full (short reads retried); its length, -1 on an error.
    auto readBlock = [](int fd, char* buffer, std::size_t size) -> ssize_t {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::read(fd, buffer + done, size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return -1;
            if (n == 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        return static_cast<ssize_t>(done);
    };
    // The two blocks are allocated on the heap, keeping 128 KiB off the stack.
    static constexpr std::size_t Block = 65536;
    auto left = std::make_unique<char[]>(Block);
    auto right = std::make_unique<char[]>(Block);
    for (;;) {
        const ssize_t n1 = readBlock(first.Get(), left.get(), Block);
        const ssize_t n2 = readBlock(second.Get(), right.get(), Block);
        // Unequal lengths mean one file ended first, which also catches a file that changed size
        // after fstat.
        if (n1 < 0 || n1 != n2 || std::memcmp(left.get(), right.get(), static_cast<std::size_t>(n1)) != 0)
            return false;
        // Both files ended together with every block equal.
        if (n1 == 0)
            return true;
    }
}

std::wstring TPosixFileSystem::WriteNewFile(const std::wstring& folder, const std::wstring& stem,
                                            const std::wstring& extension, const std::vector<std::uint8_t>& bytes)
{
    // The name is folder, stem, a dot, 16 hex digits and extension, which is appended with no
    // separator. Example: extension ".sh" gives "stem.0123456789abcdef.sh".
    const std::string base = Native(IncludeTrailingDelimiter(folder) + stem) + ".";
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::uint8_t random[8];
        // A failed or short getrandom gives up with an empty result instead of using weaker
        // randomness.
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            return {};
        std::string name = base;
        for (std::uint8_t byte : random) {
            // The high nibble comes first, so each byte becomes two hex digits.
            name.push_back("0123456789abcdef"[byte >> 4]);
            name.push_back("0123456789abcdef"[byte & 0xF]);
        }
        name += Native(extension);
        // O_EXCL and O_NOFOLLOW refuse an existing name or link. Only that collision (EEXIST)
        // leads to another attempt, up to 16.
        TUniqueFd out(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.Valid()) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        const bool ok = WriteFully(out.Get(), bytes.data(), bytes.size()) && ::fsync(out.Get()) == 0;
        out.Reset();
        if (ok)
            return FromUtf8(name);
        ::unlink(name.c_str());
        return {};
    }
    return {};
}
