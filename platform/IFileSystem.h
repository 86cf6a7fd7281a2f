// Files and folders. Paths use the platform's delimiter (PathDelim).
// Names avoid the Win32 API macro names (DeleteFile, CopyFile, ...).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TDirEntry {
    std::wstring Name;
    bool IsDirectory = false;
    bool IsLink = false;       // symbolic link, junction or other reparse point
};

class IFileSystem {
public:
    virtual ~IFileSystem() = default;
    virtual bool FileExists(const std::wstring& path) const = 0;
    virtual bool DirectoryExists(const std::wstring& path) const = 0;
    virtual bool RemoveFile(const std::wstring& path) = 0;
    virtual bool CopyFileTo(const std::wstring& from, const std::wstring& to, bool failIfExists) = 0;
    virtual bool MoveFileTo(const std::wstring& from, const std::wstring& to) = 0;
    virtual bool MakeDirectory(const std::wstring& path) = 0;          // one level
    virtual bool RemoveEmptyDirectory(const std::wstring& path) = 0;
    // Entries of folder matching a wildcard pattern ("*", "*.lnk"); "." and ".."
    // are listed when the platform lists them.
    virtual std::vector<TDirEntry> List(const std::wstring& folder, const std::wstring& pattern) const = 0;
    virtual std::optional<std::vector<std::uint8_t>> ReadAll(const std::wstring& path) const = 0;
    // Writes the whole file; replaces atomically (temporary file, then rename).
    virtual bool WriteAll(const std::wstring& path, const std::vector<std::uint8_t>& bytes) = 0;
    // WriteAll for a program file: on Linux the new file may be executed by
    // its owner only. Nobody else can write the file while it is written.
    virtual bool WriteExecutable(const std::wstring& path, const std::vector<std::uint8_t>& bytes)
    {
        return WriteAll(path, bytes);
    }
};
