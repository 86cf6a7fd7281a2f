// Folders and files over the Win32 API.
#include "platform/win32/Win32Files.h"

#include <shlobj.h>

#include <algorithm>
#include <atomic>

#include "common/DecimalText.h"
#include "common/Paths.h"
#include "common/TemporaryNames.h"
#include "common/Wildcard.h"
#include "platform/win32/FileOwner.h"
#include "platform/win32/Handles.h"

std::wstring TWin32KnownFolders::SpecialFolderPath(TSpecialFolder folder) const
{
    // The buffer is zero-filled with room for MAX_PATH characters plus the terminator. The enum
    // value goes straight to the call as the folder id, FALSE asks it not to create a missing
    // folder, and any failure gives an empty path.
    wchar_t buffer[MAX_PATH + 1] = {};
    if (!::SHGetSpecialFolderPathW(nullptr, buffer, static_cast<int>(folder), FALSE))
        return {};
    return buffer;
}

std::wstring TWin32KnownFolders::TempDir() const
{
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD n = ::GetTempPathW(MAX_PATH, buffer);
    // GetTempPathW returns 0 on failure and a count above the buffer size when the path does not
    // fit, so both cases give an empty result rather than a cut-off path.
    if (n == 0 || n > MAX_PATH)
        return {};
    return IncludeTrailingDelimiter(buffer);
}

namespace {

DWORD Attributes(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str());
}

// Volume serial plus the 64-bit file index names one file whatever path reaches it, so two
// spellings of one path, or two hard links, compare equal.
struct TFileIdentity {
    DWORD Volume = 0;
    DWORD IndexHigh = 0;
    DWORD IndexLow = 0;
};

// Opened for no access at all, so that a running program or a file another
// process holds open is still asked; folders need the backup-semantics flag.
std::optional<TFileIdentity> IdentityOf(const std::wstring& path)
{
    TFileHandle file(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file || !::GetFileInformationByHandle(file.Get(), &info))
        return std::nullopt;
    return TFileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

} // namespace

// The process id, a counter shared by this process's calls, and the tick count keep names apart
// across processes, across calls in one process, and across a reused process id. For example,
// "log.txt" in process 420 becomes "log.txt.~420.0.<ticks>".
std::wstring TemporaryNameFor(const std::wstring& path)
{
    static std::atomic<unsigned> serial{0};
    return path + L".~" + DecimalText(::GetCurrentProcessId()) + L"." + DecimalText(serial++) + L"." +
           DecimalText(::GetTickCount64());
}

// Access denied means the process exists but this user may not open it, so it counts as running;
// any other open failure counts as gone. An opened process still runs while its handle is
// unsignalled, which a zero-length wait reports as WAIT_TIMEOUT.
bool ProcessRuns(std::uint32_t id)
{
    const TKernelHandle process(::OpenProcess(SYNCHRONIZE, FALSE, id));
    if (!process)
        return ::GetLastError() == ERROR_ACCESS_DENIED;
    return ::WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
}

bool TWin32FileSystem::FileExists(const std::wstring& path) const
{
    const DWORD a = Attributes(path);
    // INVALID_FILE_ATTRIBUTES covers a missing path and any other failure, so both report false.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool TWin32FileSystem::DirectoryExists(const std::wstring& path) const
{
    const DWORD a = Attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool TWin32FileSystem::RemoveFile(const std::wstring& path)
{
    return ::DeleteFileW(path.c_str()) != 0;
}

bool TWin32FileSystem::CopyFileTo(const std::wstring& from, const std::wstring& to, bool failIfExists)
{
    // With failIfExists, one CopyFileW refuses an existing target. Otherwise the copy goes to a
    // fresh temporary name and is then renamed over the target, so the copy never leaves the
    // target half written. A failed rename removes the temporary.
    if (failIfExists)
        return ::CopyFileW(from.c_str(), to.c_str(), TRUE) != 0;
    const std::wstring temp = TemporaryNameFor(to);
    if (!::CopyFileW(from.c_str(), temp.c_str(), TRUE))
        return false;
    if (::MoveFileExW(temp.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    ::DeleteFileW(temp.c_str());
    return false;
}

bool TWin32FileSystem::MoveFileTo(const std::wstring& from, const std::wstring& to)
{
    return ::MoveFileW(from.c_str(), to.c_str()) != 0;
}

namespace {

// GetLastError must be read right after the failed call, before any other call can overwrite it,
// so this runs directly on the call's result.
TFileChange ChangeResult(BOOL ok)
{
    if (ok)
        return TFileChange::Done;
    switch (::GetLastError()) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_ACCESS_DENIED: // a running program's file, or one being deleted
        return TFileChange::Held;
    default:
        return TFileChange::Failed;
    }
}

} // namespace

TFileChange TWin32FileSystem::TryRemoveFile(const std::wstring& path)
{
    return ChangeResult(::DeleteFileW(path.c_str()));
}

TFileChange TWin32FileSystem::TryMoveFile(const std::wstring& from, const std::wstring& to)
{
    return ChangeResult(::MoveFileW(from.c_str(), to.c_str()));
}

bool TWin32FileSystem::MakeDirectory(const std::wstring& path)
{
    return ::CreateDirectoryW(path.c_str(), nullptr) != 0;
}

bool TWin32FileSystem::RemoveEmptyDirectory(const std::wstring& path)
{
    return ::RemoveDirectoryW(path.c_str()) != 0;
}

std::vector<TDirEntry> TWin32FileSystem::List(const std::wstring& folder, const std::wstring& pattern) const
{
    std::vector<TDirEntry> entries;
    WIN32_FIND_DATAW data{};
    // Asks for every name with "*" and filters with WildcardMatch here. "." and ".." reach the
    // filter like any other name. A missing or unreadable folder gives an empty list, the same as
    // an empty folder.
    TFindHandle find(::FindFirstFileW((IncludeTrailingDelimiter(folder) + L"*").c_str(), &data));
    if (!find)
        return entries;
    do {
        if (!WildcardMatch(pattern, data.cFileName, true))
            continue;
        TDirEntry entry;
        entry.Name = data.cFileName;
        entry.IsDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // Symbolic links and junctions are reparse points; a link to a folder has both flags set.
        entry.IsLink = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        entries.push_back(std::move(entry));
    } while (::FindNextFileW(find.Get(), &data));
    return entries;
}

std::optional<std::vector<std::uint8_t>> TWin32FileSystem::ReadAll(const std::wstring& path) const
{
    // Every sharing mode is allowed, so the file can be read while another process writes, renames
    // or deletes it.
    TFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (;;) {
        DWORD read = 0;
        // Reading stops at a zero-byte read; any read error discards everything read so far.
        if (!::ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr))
            return std::nullopt;
        if (read == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + read);
    }
    return bytes;
}

bool TWin32FileSystem::IsSameFile(const std::wstring& a, const std::wstring& b) const
{
    const auto first = IdentityOf(a);
    const auto second = IdentityOf(b);
    // False when either path cannot be opened, even if neither exists.
    return first && second && first->Volume == second->Volume && first->IndexHigh == second->IndexHigh &&
           first->IndexLow == second->IndexLow;
}

// Deletes the non-folder entries beside path for which TemporaryOwner, given path's name, yields a
// process id that no longer runs. Temporaries of running processes, or of processes this user may
// not open, stay, and delete failures are ignored.
void TWin32FileSystem::RemoveOrphanedTemporaries(const std::wstring& path)
{
    const std::wstring folder = ExtractFilePath(path);
    const std::wstring name = ExtractFileName(path);
    for (const auto& entry : List(folder, L"*")) {
        if (entry.IsDirectory)
            continue;
        const auto owner = TemporaryOwner(name, entry.Name, true);
        if (owner && !ProcessRuns(*owner))
            ::DeleteFileW((folder + entry.Name).c_str());
    }
}

namespace {

// Writes every byte to an open file; false on an error.
bool WriteBytes(HANDLE file, const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Chunks of at most 1 MiB keep each count within a DWORD even for vectors over 4 GiB. A
        // short write counts as an error.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written != chunk)
            return false;
        done += written;
    }
    return true;
}

// Reads up to size bytes, as many as the file still has; -1 on an error.
long long ReadBlock(HANDLE file, std::uint8_t* buffer, DWORD size)
{
    // Loops because one ReadFile may return fewer bytes than asked. A zero read marks the end, so
    // a result below size means the file ended.
    DWORD done = 0;
    while (done < size) {
        DWORD read = 0;
        if (!::ReadFile(file, buffer + done, size - done, &read, nullptr))
            return -1;
        if (read == 0)
            break;
        done += read;
    }
    return done;
}

// The file at path opened for appending only: without FILE_WRITE_DATA every
// write goes to the end of the file as a whole, whoever else appends. Read
// access makes the file lockable; every sharing mode lets another process
// append, and rename the file, meanwhile. Never a link or a folder.
TFileHandle OpenForAppending(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info)
{
    // OPEN_ALWAYS creates a missing file. FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather
    // than its target, so the attribute check below can turn it down.
    TFileHandle file(::CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file || !::GetFileInformationByHandle(file.Get(), &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0)
        return TFileHandle();
    return file;
}

// Moves the full file open as file to previous, while path still names it.
// The lock (on a byte far past any end, so that it never stops a write)
// makes the check and the move one step for every process that opened this
// file: the one that comes second finds the name taken by a new file.
void MoveFullFile(HANDLE file, const BY_HANDLE_FILE_INFORMATION& opened, const std::wstring& path,
                  const std::wstring& previous)
{
    OVERLAPPED at{};
    // The lock byte sits at offset 0x7FFFFFFF00000000. AppendCapped locks the byte after it, so
    // these two locks never block each other. LockFileEx waits here while another process holds
    // this byte, and if it fails, nothing is moved.
    at.OffsetHigh = 0x7fffffff;
    if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at))
        return;
    const std::optional<TFileIdentity> named = IdentityOf(path);
    // Renames only when the file now at path is still the one opened, replacing any older previous
    // file. A failed rename is not reported; the caller reopens path either way.
    if (named && named->Volume == opened.dwVolumeSerialNumber && named->IndexHigh == opened.nFileIndexHigh &&
        named->IndexLow == opened.nFileIndexLow)
        ::MoveFileExW(path.c_str(), previous.c_str(), MOVEFILE_REPLACE_EXISTING);
    ::UnlockFileEx(file, 0, 1, 0, &at);
}

TFileHandle OpenForReading(const std::wstring& path)
{
    return TFileHandle(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

} // namespace

TFileOwner TWin32FileSystem::OwnerOf(const std::wstring& path) const
{
    return FileOwnerOf(path);
}

bool TWin32FileSystem::HaveSameContent(const std::wstring& a, const std::wstring& b) const
{
    const TFileHandle first = OpenForReading(a);
    const TFileHandle second = OpenForReading(b);
    LARGE_INTEGER size1{};
    LARGE_INTEGER size2{};
    // Unequal sizes, or a file that cannot be opened, answer false without reading.
    if (!first || !second || !::GetFileSizeEx(first.Get(), &size1) || !::GetFileSizeEx(second.Get(), &size2) ||
        size1.QuadPart != size2.QuadPart)
        return false;
    constexpr DWORD Block = 65536;
    std::vector<std::uint8_t> left(Block);
    std::vector<std::uint8_t> right(Block);
    for (;;) {
        const long long n1 = ReadBlock(first.Get(), left.data(), Block);
        const long long n2 = ReadBlock(second.Get(), right.data(), Block);
        // Blocks are compared until both files end on the same read; a read error or a length
        // mismatch gives false.
        if (n1 < 0 || n1 != n2 || !std::equal(left.begin(), left.begin() + n1, right.begin()))
            return false;
        if (n1 == 0)
            return true;
    }
}

bool TWin32FileSystem::AppendCapped(const std::wstring& path, std::string_view bytes, std::uint64_t cap,
                                    const std::wstring& previous)
{
    BY_HANDLE_FILE_INFORMATION info{};
    TFileHandle file = OpenForAppending(path, info);
    if (!file)
        return false;
    // The size comes from the handle's information, taken before this call writes anything.
    const std::uint64_t size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // An empty file is never moved, so one write larger than cap still lands. For example, with
    // cap 1000, size 900 and 200 bytes, 1100 > 1000, so the file moves to previous and the bytes
    // go to a fresh file at path.
    if (size > 0 && size + bytes.size() > cap) {
        MoveFullFile(file.Get(), info, path, previous);
        // Reopening gets either the file another process already created at path or a new empty
        // one; its size is not checked again.
        file = OpenForAppending(path, info);
        if (!file)
            return false;
    }
    // WriteFile takes its count as a DWORD; larger inputs fail rather than being cut short.
    if (bytes.size() > 0x7fffffff)
        return false;
    // Another byte far past any end, held while writing, makes each line one
    // step for every process that writes this file; the write goes to the end
    // as it is then (Wine appends through a handle of its own position).
    OVERLAPPED lock{};
    lock.Offset = 1;
    lock.OffsetHigh = 0x7fffffff;
    // If the lock cannot be taken, the write still happens, only without that serialization.
    const bool locked = ::LockFileEx(file.Get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &lock) != 0;
    OVERLAPPED atEnd{};
    // Offset and OffsetHigh both set to all ones tell WriteFile to write at the file's current
    // end.
    atEnd.Offset = 0xffffffff;
    atEnd.OffsetHigh = 0xffffffff;
    DWORD written = 0;
    const bool ok = ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, &atEnd) &&
                    written == bytes.size();
    if (locked)
        ::UnlockFileEx(file.Get(), 0, 1, 0, &lock);
    return ok;
}

std::wstring TWin32FileSystem::WriteNewFile(const std::wstring& folder, const std::wstring& stem,
                                            const std::wstring& extension, const std::vector<std::uint8_t>& bytes)
{
    // Up to 16 names are tried. Only a name that already exists moves on to the next attempt; any
    // other create failure returns an empty path. For example, stem "crash" and extension ".dmp"
    // in process 420 give "crash.420.<counter>.0.dmp".
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 16; ++attempt) {
        LARGE_INTEGER counter{};
        ::QueryPerformanceCounter(&counter);
        const std::wstring path = IncludeTrailingDelimiter(folder) + stem + L"." +
                                  DecimalText(::GetCurrentProcessId()) + L"." + DecimalText(counter.QuadPart) + L"." +
                                  DecimalText(serial++) + extension;
        TFileHandle file(
            ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            if (::GetLastError() == ERROR_FILE_EXISTS || ::GetLastError() == ERROR_ALREADY_EXISTS)
                continue;
            return {};
        }
        // Any failed write or flush deletes the new file and returns an empty path.
        const bool ok = WriteBytes(file.Get(), bytes) && ::FlushFileBuffers(file.Get());
        // The handle is closed first, so the delete below is not refused by its share mode of 0.
        file.Reset();
        if (ok)
            return path;
        ::DeleteFileW(path.c_str());
        return {};
    }
    return {};
}

bool TWin32FileSystem::WriteAll(const std::wstring& path, const std::vector<std::uint8_t>& bytes)
{
    // A new file next to the target under a name nobody holds, then renamed over it.
    const std::wstring temp = TemporaryNameFor(path);
    // CREATE_NEW fails if the temporary name already exists, instead of writing into someone
    // else's file.
    bool ok;
    {
        TFileHandle file(
            ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            return false;
        ok = true;
        std::size_t done = 0;
        while (ok && done < bytes.size()) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
            DWORD written = 0;
            ok = ::WriteFile(file.Get(), bytes.data() + done, chunk, &written, nullptr) && written == chunk;
            done += written;
        }
        // The flush, and the closing of the handle at the end of this block, come before the
        // rename, so the target name points at complete content and no open handle blocks the
        // move.
        ok = ok && ::FlushFileBuffers(file.Get());
    }
    if (ok)
        ok = ::MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    // Any failure leaves the target untouched and removes the temporary.
    if (!ok)
        ::DeleteFileW(temp.c_str());
    return ok;
}

bool TWin32FileSystem::RemoveDownloadMark(const std::wstring& path)
{
    // A missing stream or a missing file counts as success, since then no mark remains; other
    // errors return false.
    if (::DeleteFileW(DownloadMarkStream(path).c_str()))
        return true;
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

std::wstring DownloadMarkStream(const std::wstring& path)
{
    // The colon-separated suffix addresses an alternate data stream of the file, which exists only
    // on file systems that support such streams.
    return path + L":Zone.Identifier";
}
