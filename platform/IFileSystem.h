// Files and folders. Paths use the platform's delimiter (PathDelim).
// Names avoid the Win32 API macro names (DeleteFile, CopyFile, ...).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Who owns a file, as far as trusting it goes: files of this user, files of
// the system (Windows: SYSTEM, the Administrators group or TrustedInstaller;
// Linux: root), and files of anyone else.
enum class TFileOwner {
    Unknown,  // missing, or the owner cannot be read
    ThisUser, // the user running this process (or the owner it gives new files)
    System,
    SomeoneElse,
};

// How a change to a file went: done; refused because another process has
// the file open (a sharing violation, or access denied while a program runs
// from it or a scanner reads it), which may pass; or failed otherwise.
enum class TFileChange {
    Done,
    Held,
    Failed,
};

struct TDirEntry {
    std::wstring Name;
    bool IsDirectory = false;
    bool IsLink = false; // symbolic link, junction or other reparse point
};

class IFileSystem {
public:
    virtual ~IFileSystem() = default;
    virtual bool FileExists(const std::wstring& path) const = 0;
    virtual bool DirectoryExists(const std::wstring& path) const = 0;
    virtual bool RemoveFile(const std::wstring& path) = 0;
    // With failIfExists false an existing target is replaced in one step: the
    // copy is written to a temporary name beside it and renamed over it, so a
    // failed copy leaves the target as it was.
    virtual bool CopyFileTo(const std::wstring& from, const std::wstring& to, bool failIfExists) = 0;
    virtual bool MoveFileTo(const std::wstring& from, const std::wstring& to) = 0;
    // RemoveFile and MoveFileTo, telling a file held by another process from
    // other failures.
    virtual TFileChange TryRemoveFile(const std::wstring& path)
    {
        return RemoveFile(path) ? TFileChange::Done : TFileChange::Failed;
    }
    virtual TFileChange TryMoveFile(const std::wstring& from, const std::wstring& to)
    {
        return MoveFileTo(from, to) ? TFileChange::Done : TFileChange::Failed;
    }
    virtual bool MakeDirectory(const std::wstring& path) = 0; // one level
    virtual bool RemoveEmptyDirectory(const std::wstring& path) = 0;
    // Entries of folder matching a wildcard pattern ("*", "*.lnk"); "." and ".."
    // are listed when the platform lists them.
    virtual std::vector<TDirEntry> List(const std::wstring& folder, const std::wstring& pattern) const = 0;
    virtual std::optional<std::vector<std::uint8_t>> ReadAll(const std::wstring& path) const = 0;
    // Whether both paths name one and the same file (device and inode, or
    // volume serial and file index), however each is spelt; false when either
    // cannot be opened.
    virtual bool IsSameFile(const std::wstring& a, const std::wstring& b) const = 0;
    // Removes the temporaries of path ("<name>.~<process id>.<...>" beside it)
    // whose writing process no longer runs: what a kill in the middle of a
    // replacement leaves behind.
    virtual void RemoveOrphanedTemporaries(const std::wstring& path) = 0;
    // Writes the whole file; replaces atomically (temporary file, then rename).
    virtual bool WriteAll(const std::wstring& path, const std::vector<std::uint8_t>& bytes) = 0;
    // WriteAll for a program file: on Linux the new file may be executed by
    // its owner only. Nobody else can write the file while it is written.
    virtual bool WriteExecutable(const std::wstring& path, const std::vector<std::uint8_t>& bytes)
    {
        return WriteAll(path, bytes);
    }
    // Appends bytes to the file at path (made when missing, open to this user
    // only where the system has file modes) in one write that the appends of
    // other processes never split. A file that the bytes would take past cap
    // first becomes previous (replacing it), under a lock on the file and
    // only while path still names it: of processes appending at once, one
    // moves a full file, and never the new one another has begun. False when
    // the bytes could not be written.
    virtual bool AppendCapped(const std::wstring& path, std::string_view bytes, std::uint64_t cap,
                              const std::wstring& previous) = 0;
    // Who owns the file or folder at path (a link itself is not asked).
    virtual TFileOwner OwnerOf(const std::wstring& path) const = 0;
    // Whether two regular files hold the same bytes; false when either
    // cannot be read.
    virtual bool HaveSameContent(const std::wstring& a, const std::wstring& b) const = 0;
    // Creates a new file in folder named stem + a part nobody can foresee +
    // extension, created exclusively (never an existing file or link of that
    // name), open to this user only where the system has file modes, and
    // writes bytes to it. Its path, or empty when it could not be written.
    virtual std::wstring WriteNewFile(const std::wstring& folder, const std::wstring& stem,
                                      const std::wstring& extension, const std::vector<std::uint8_t>& bytes) = 0;
    // Removes the mark a browser gives a downloaded file (Windows: the
    // Zone.Identifier stream, which a copy carries along and which makes the
    // system warn before every start). True when the file carries no mark
    // afterwards; Linux files carry none that matters.
    virtual bool RemoveDownloadMark(const std::wstring& path) = 0;
};
