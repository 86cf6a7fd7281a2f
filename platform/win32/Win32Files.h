// Folders and files over the Win32 API.
#pragma once

#include "platform/IFileSystem.h"
#include "platform/IKnownFolders.h"

class TWin32KnownFolders final : public IKnownFolders {
public:
    // SHGetSpecialFolderPathW without creating the folder.
    std::wstring SpecialFolderPath(TSpecialFolder folder) const override;
    // GetTempPathW, with the delimiter.
    std::wstring TempDir() const override;
    // The user's temporary folder: it is the user's own already.
    std::wstring PrivateTempDir() const override { return TempDir(); }
};

class TWin32FileSystem final : public IFileSystem {
public:
    bool FileExists(const std::wstring& path) const override;
    bool DirectoryExists(const std::wstring& path) const override;
    bool RemoveFile(const std::wstring& path) override;
    // Replacing: CopyFileW to a temporary beside the target, then MoveFileExW over it.
    bool CopyFileTo(const std::wstring& from, const std::wstring& to, bool failIfExists) override;
    bool MoveFileTo(const std::wstring& from, const std::wstring& to) override;
    TFileChange TryRemoveFile(const std::wstring& path) override;
    TFileChange TryMoveFile(const std::wstring& from, const std::wstring& to) override;
    bool MakeDirectory(const std::wstring& path) override;
    bool RemoveEmptyDirectory(const std::wstring& path) override;
    std::vector<TDirEntry> List(const std::wstring& folder, const std::wstring& pattern) const override;
    std::optional<std::vector<std::uint8_t>> ReadAll(const std::wstring& path) const override;
    // Volume serial number and file index.
    bool IsSameFile(const std::wstring& a, const std::wstring& b) const override;
    void RemoveOrphanedTemporaries(const std::wstring& path) override;
    bool WriteAll(const std::wstring& path, const std::vector<std::uint8_t>& bytes) override;
    bool AppendCapped(const std::wstring& path, std::string_view bytes, std::uint64_t cap,
                      const std::wstring& previous) override;
    // The owner in the file's security descriptor (FileOwnerOf).
    TFileOwner OwnerOf(const std::wstring& path) const override;
    bool HaveSameContent(const std::wstring& a, const std::wstring& b) const override;
    // DeleteFileW on path + ":Zone.Identifier".
    bool RemoveDownloadMark(const std::wstring& path) override;
    // CREATE_NEW under a name of the process id, the performance counter and a serial.
    std::wstring WriteNewFile(const std::wstring& folder, const std::wstring& stem, const std::wstring& extension,
                              const std::vector<std::uint8_t>& bytes) override;
};

// A name for a temporary of path beside it that no other writer uses
// ("<path>.~<process id>.<serial>.<ticks>").
std::wstring TemporaryNameFor(const std::wstring& path);
// Whether a process of this id runs (also one this user may not open).
bool ProcessRuns(std::uint32_t id);

// The alternate data stream in which a browser marks a download's origin.
std::wstring DownloadMarkStream(const std::wstring& path);
