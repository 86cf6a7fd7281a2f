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
};

class TWin32FileSystem final : public IFileSystem {
public:
    bool FileExists(const std::wstring& path) const override;
    bool DirectoryExists(const std::wstring& path) const override;
    bool RemoveFile(const std::wstring& path) override;
    bool CopyFileTo(const std::wstring& from, const std::wstring& to, bool failIfExists) override;
    bool MoveFileTo(const std::wstring& from, const std::wstring& to) override;
    bool MakeDirectory(const std::wstring& path) override;
    bool RemoveEmptyDirectory(const std::wstring& path) override;
    std::vector<TDirEntry> List(const std::wstring& folder, const std::wstring& pattern) const override;
    std::optional<std::vector<std::uint8_t>> ReadAll(const std::wstring& path) const override;
    bool WriteAll(const std::wstring& path, const std::vector<std::uint8_t>& bytes) override;
};
