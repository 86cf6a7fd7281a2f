#include "platform/gtk/IniProfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "common/IniDocument.h"
#include "common/ProfileRules.h"
#include "common/TextUtf8.h"
#include "platform/gtk/PosixFiles.h"

namespace {

// An exclusive lock on the folder of path, held while it lives; flock on the
// folder itself, since the file is replaced (a lock on it would stay with the
// old file).
class TFolderLock {
public:
    explicit TFolderLock(const std::string& path)
    {
        const std::size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
        FFolder.Reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        while (FFolder.Valid() && ::flock(FFolder.Get(), LOCK_EX) != 0 && errno == EINTR) {
        }
    }

private:
    TUniqueFd FFolder; // closing it releases the lock
};

} // namespace

std::wstring TIniProfile::ReadString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                                     const std::wstring& defaultValue, int bufferChars) const
{
    // Read as it goes by: the file is never held whole, and reading stops
    // once the value is known.
    TIniValueFinder finder(ToUtf8(section), ToUtf8(key));
    bool read = false;
    {
        std::lock_guard guard(FLock);
        read = ReadFileBlocks(ToUtf8(file), [&finder](std::string_view block) { return finder.Feed(block); });
    }
    return ProfileValueOrDefault(read ? finder.Finish() : std::nullopt, defaultValue, bufferChars);
}

bool TIniProfile::WriteString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                              const std::wstring& value)
{
    std::lock_guard guard(FLock);
    const std::string path = ToUtf8(file);
    const TFolderLock folderLock(path);
    RemoveOrphanedTemporaries(path);
    auto content = ReadWholeFile(path);
    // A file that is there but cannot be read is not replaced by one key.
    if (!content && ::access(path.c_str(), F_OK) == 0)
        return false;
    return WriteFileAtomically(path, WriteProfileValue(content.value_or(std::string()), section, key, value), 0644);
}
