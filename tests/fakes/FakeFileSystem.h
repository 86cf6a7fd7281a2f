// An in-memory file system that records the folders it was asked to make.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/Paths.h"
#include "common/Wildcard.h"
#include "platform/IFileSystem.h"

class TFakeFileSystem final : public IFileSystem {
public:
    // Folder paths are kept without a trailing delimiter: DirectoryExists and MakeDirectory strip
    // it before lookup, so entries added by a test must also be stored without it.
    std::set<std::wstring> Directories;
    // Full path to contents; FileExists looks only here, so a folder path never counts as a file.
    std::map<std::wstring, std::vector<std::uint8_t>> Files;
    // MakeDirectory appends every call here before its checks, so failed attempts are recorded as
    // well.
    std::vector<std::wstring> MadeDirectories; // in call order
    std::set<std::wstring> Unwritable;         // folders whose creation fails
    std::set<std::wstring> Locked;             // files that cannot be removed or replaced
    // Files another process holds open for this many more removals or renames
    // (a negative count: for good); they are refused as held meanwhile.
    std::map<std::wstring, int> HeldFor;
    std::set<std::wstring> Links;                 // entries listed as links
    bool FullDisk = false;                        // every copy and write fails
    std::vector<std::wstring> CleanedTemporaries; // RemoveOrphanedTemporaries calls
    std::map<std::wstring, TFileOwner> Owners;    // of files and folders there; this user's when not listed
    int NewFileSerial = 0;                        // the unforeseeable part of WriteNewFile's names
    std::set<std::wstring> Marked;                // files that carry a download mark, which copies keep

    bool FileExists(const std::wstring& path) const override { return Files.count(path) != 0; }
    bool DirectoryExists(const std::wstring& path) const override
    {
        return Directories.count(ExcludeTrailingDelimiter(path)) != 0;
    }
    // Both Held and Failed from TryRemoveFile come back as false.
    bool RemoveFile(const std::wstring& path) override { return TryRemoveFile(path) == TFileChange::Done; }
    bool CopyFileTo(const std::wstring& from, const std::wstring& to, bool failIfExists) override
    {
        if (FullDisk || Locked.count(to) || !Files.count(from) || (failIfExists && Files.count(to)) ||
            !ParentExists(to))
            return false;
        Files[to] = Files[from];
        // The copy takes the source's download mark and drops any mark the target already had.
        if (Marked.count(from))
            Marked.insert(to);
        else
            Marked.erase(to);
        return true;
    }
    bool RemoveDownloadMark(const std::wstring& path) override
    {
        Marked.erase(path);
        return true;
    }
    bool MoveFileTo(const std::wstring& from, const std::wstring& to) override
    {
        return TryMoveFile(from, to) == TFileChange::Done;
    }
    TFileChange TryRemoveFile(const std::wstring& path) override
    {
        // Held is checked before existence, so a held path reports Held even when no such file
        // exists; a held count is consumed even if the path is also Locked.
        if (StillHeld(path) || Locked.count(path))
            return TFileChange::Held;
        return Files.erase(path) != 0 ? TFileChange::Done : TFileChange::Failed;
    }
    TFileChange TryMoveFile(const std::wstring& from, const std::wstring& to) override
    {
        // The source is checked before the condition so that both checks always run: one refused
        // move consumes a count from the source and from the target alike.
        const bool fromHeld = StillHeld(from);
        if (StillHeld(to) || fromHeld)
            return TFileChange::Held;
        // A move never overwrites: an existing target, a missing source or a missing parent folder
        // gives Failed.
        if (!Files.count(from) || Files.count(to) || !ParentExists(to))
            return TFileChange::Failed;
        Files[to] = std::move(Files[from]);
        Files.erase(from);
        return TFileChange::Done;
    }
    bool MakeDirectory(const std::wstring& path) override
    {
        const std::wstring dir = ExcludeTrailingDelimiter(path);
        MadeDirectories.push_back(dir);
        // Making a folder that already exists fails, as does one listed in Unwritable or one whose
        // parent is missing; the call was still recorded above.
        if (Directories.count(dir) || Unwritable.count(dir) || !ParentExists(dir))
            return false;
        Directories.insert(dir);
        return true;
    }
    bool RemoveEmptyDirectory(const std::wstring& path) override
    {
        // The trailing delimiter keeps a sibling such as "ab" from blocking the removal of "a";
        // any file or folder under the folder makes this fail.
        const std::wstring dir = IncludeTrailingDelimiter(path);
        for (const auto& [name, bytes] : Files)
            if (name.rfind(dir, 0) == 0)
                return false;
        for (const auto& other : Directories)
            if (other.rfind(dir, 0) == 0)
                return false;
        return Directories.erase(ExcludeTrailingDelimiter(path)) != 0;
    }
    std::vector<TDirEntry> List(const std::wstring& folder, const std::wstring& pattern) const override
    {
        std::vector<TDirEntry> entries;
        const std::wstring dir = IncludeTrailingDelimiter(folder);
        auto add = [&](const std::wstring& path, bool isDir) {
            // Only direct children are listed: the folder itself and paths outside it are skipped,
            // and a remaining name that still holds a delimiter is deeper. For example, listing
            // "/d" drops "/d/x/y.txt" but lists the folder "/d/x" as "x".
            if (path.rfind(dir, 0) != 0 || path.size() == dir.size())
                return;
            const std::wstring name = path.substr(dir.size());
            if (name.find(PathDelim) == std::wstring::npos && WildcardMatch(pattern, name, false))
                entries.push_back({name, isDir, Links.count(path) != 0});
        };
        // Folders come first, then files, each group in the maps' sorted order.
        for (const auto& d : Directories)
            add(d, true);
        for (const auto& [name, bytes] : Files)
            add(name, false);
        return entries;
    }
    std::optional<std::vector<std::uint8_t>> ReadAll(const std::wstring& path) const override
    {
        const auto it = Files.find(path);
        if (it == Files.end())
            return std::nullopt;
        return it->second;
    }
    bool IsSameFile(const std::wstring& a, const std::wstring& b) const override
    {
        // Two paths name the same file only when the strings are equal and the entry exists; there
        // is no aliasing.
        return a == b && (Files.count(a) != 0 || DirectoryExists(a));
    }
    void RemoveOrphanedTemporaries(const std::wstring& path) override { CleanedTemporaries.push_back(path); }
    bool WriteAll(const std::wstring& path, const std::vector<std::uint8_t>& bytes) override
    {
        if (FullDisk || Locked.count(path) || !ParentExists(path))
            return false;
        Files[path] = bytes;
        return true;
    }
    // The backends' rule: a file the bytes would take past cap becomes previous first.
    bool AppendCapped(const std::wstring& path, std::string_view bytes, std::uint64_t cap,
                      const std::wstring& previous) override
    {
        if (FullDisk || Locked.count(path) || !ParentExists(path))
            return false;
        auto it = Files.find(path);
        // Example: cap 10, file at 8 bytes, appending 4 gives 12 > 10, so the 8 bytes replace
        // whatever previous held and path restarts with just the 4. An empty file is never moved,
        // so one write larger than cap still lands. If previous is Locked, the file grows past
        // cap.
        if (it != Files.end() && !it->second.empty() && it->second.size() + bytes.size() > cap &&
            !Locked.count(previous)) {
            Files[previous] = std::move(it->second);
            Files.erase(path);
        }
        auto& content = Files[path];
        content.insert(content.end(), bytes.begin(), bytes.end());
        return true;
    }
    TFileOwner OwnerOf(const std::wstring& path) const override
    {
        // Missing paths are Unknown; existing ones not listed in Owners belong to this user.
        if (!FileExists(path) && !DirectoryExists(path))
            return TFileOwner::Unknown;
        const auto it = Owners.find(path);
        return it == Owners.end() ? TFileOwner::ThisUser : it->second;
    }
    bool HaveSameContent(const std::wstring& a, const std::wstring& b) const override
    {
        // A missing first file gives false, so two missing files never count as having the same
        // content.
        const auto first = ReadAll(a);
        return first && first == ReadAll(b);
    }
    std::wstring WriteNewFile(const std::wstring& folder, const std::wstring& stem, const std::wstring& extension,
                              const std::vector<std::uint8_t>& bytes) override
    {
        // The serial is raised before the checks, so even a failed call uses up its number. The
        // first call with stem "log" and extension ".txt" gives "log.1.txt", since the extension
        // is appended as given.
        const std::wstring path =
            IncludeTrailingDelimiter(folder) + stem + L"." + std::to_wstring(++NewFileSerial) + extension;
        // An empty path means nothing was written.
        if (FullDisk || !DirectoryExists(folder) || FileExists(path) || DirectoryExists(path))
            return {};
        Files[path] = bytes;
        return path;
    }

private:
    // An absent or zero count means free; a positive count drops by one on each check; a negative
    // one stays held for good.
    bool StillHeld(const std::wstring& path)
    {
        const auto it = HeldFor.find(path);
        if (it == HeldFor.end() || it->second == 0)
            return false;
        if (it->second > 0)
            --it->second;
        return true;
    }
    bool ParentExists(const std::wstring& path) const
    {
        // A path whose parent comes back empty or as the lone delimiter counts as having a parent;
        // otherwise the parent must be in Directories.
        const std::wstring parent = ExtractFileDir(ExcludeTrailingDelimiter(path));
        return parent.empty() || parent == std::wstring(1, PathDelim) || Directories.count(parent) != 0;
    }
};
