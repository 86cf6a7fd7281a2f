// Files and folders over POSIX calls; paths are converted to UTF-8.
#pragma once

#include "platform/IFileSystem.h"

class TPosixFileSystem final : public IFileSystem {
public:
    bool FileExists(const std::wstring& path) const override;
    bool DirectoryExists(const std::wstring& path) const override;
    bool RemoveFile(const std::wstring& path) override;
    // Copies through a temporary file next to the target; keeps the source's mode.
    bool CopyFileTo(const std::wstring& from, const std::wstring& to, bool failIfExists) override;
    // Like the Windows move: fails when the target exists; crosses file systems for files.
    bool MoveFileTo(const std::wstring& from, const std::wstring& to) override;
    bool MakeDirectory(const std::wstring& path) override;
    bool RemoveEmptyDirectory(const std::wstring& path) override;
    std::vector<TDirEntry> List(const std::wstring& folder, const std::wstring& pattern) const override;
    std::optional<std::vector<std::uint8_t>> ReadAll(const std::wstring& path) const override;
    // Device and inode, after following links.
    bool IsSameFile(const std::wstring& a, const std::wstring& b) const override;
    void RemoveOrphanedTemporaries(const std::wstring& path) override;
    bool WriteAll(const std::wstring& path, const std::vector<std::uint8_t>& bytes) override;
    // A new file of mode 0700 under a name nobody holds, renamed into place.
    bool WriteExecutable(const std::wstring& path, const std::vector<std::uint8_t>& bytes) override;
    // The owner's user id: this process's effective one, root's, or another.
    bool AppendCapped(const std::wstring& path, std::string_view bytes, std::uint64_t cap,
                      const std::wstring& previous) override;
    TFileOwner OwnerOf(const std::wstring& path) const override;
    bool HaveSameContent(const std::wstring& a, const std::wstring& b) const override;
    // Nothing to do: no mark on a Linux file keeps a program from starting.
    bool RemoveDownloadMark(const std::wstring&) override { return true; }
    // O_CREAT | O_EXCL | O_NOFOLLOW, mode 0600, a random part from getrandom.
    std::wstring WriteNewFile(const std::wstring& folder, const std::wstring& stem, const std::wstring& extension,
                              const std::vector<std::uint8_t>& bytes) override;
};
