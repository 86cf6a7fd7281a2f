// Small POSIX file helpers of the Linux backend (UTF-8 paths).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

// Owns a file descriptor.
class TUniqueFd {
public:
    TUniqueFd() = default;
    explicit TUniqueFd(int fd) : FFd(fd) {}
    TUniqueFd(TUniqueFd&& other) noexcept : FFd(other.Release()) {}
    TUniqueFd& operator=(TUniqueFd&& other) noexcept;
    TUniqueFd(const TUniqueFd&) = delete;
    TUniqueFd& operator=(const TUniqueFd&) = delete;
    ~TUniqueFd();
    int Get() const { return FFd; }
    bool Valid() const { return FFd >= 0; }
    int Release();
    void Reset(int fd = -1);

private:
    int FFd = -1;
};

// The whole content of a regular file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);
// Hands a regular file's bytes to take a block at a time, until the file ends
// or take returns false. False when the file cannot be opened or read.
bool ReadFileBlocks(const std::string& path, const std::function<bool(std::string_view)>& take);
// Writes every byte to fd, retrying short writes; false on an error.
bool WriteFully(int fd, const void* data, std::size_t size);
// Creates a new file next to path under a name nobody else holds (O_EXCL),
// open for writing; createdName receives its name. Invalid on failure.
TUniqueFd CreateUniqueFile(const std::string& path, mode_t mode, std::string& createdName);
// Replaces path by a file with the given bytes: a temporary file in the same
// folder, flushed, then renamed over path. The file keeps the mode of the one
// it replaces, else gets newMode less the umask. False, leaving no
// temporary file, on any failure.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, mode_t newMode = 0666);
// Removes the temporaries CreateUniqueFile made for path whose process no
// longer runs (files and links only; never what a link points to).
void RemoveOrphanedTemporaries(const std::string& path);
// Whether a process of this id runs (also one of another user).
bool ProcessRuns(std::uint32_t id);
// Value of an environment variable when set and not empty.
std::optional<std::string> Env(const char* name);
// $HOME, else the password database's home folder.
std::string HomeDir();
