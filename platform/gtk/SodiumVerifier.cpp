/*
 * Checks an update file against a detached signature and hands it back still open. OpenVerified
 * opens the path without following a link. It requires a regular file owned by the effective user
 * with no group or other write bit, and it clears the write bits through the open descriptor. It
 * then reads the file whole and accepts it when any pinned key verifies the signature. The
 * returned TOpenFile keeps that descriptor, so MoveTo can confirm that a new name still leads to
 * the checked inode.
 */
#include "platform/gtk/SodiumVerifier.h"

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "common/TextUtf8.h"
#include "platform/gtk/PosixFiles.h"
#include "platform/gtk/VersionRecord.h"

namespace {

// A verified file: read-only and kept open, with the version found in the
// bytes that were checked.
class TOpenFile final : public IVerifiedFile {
public:
    TOpenFile(TUniqueFd fd, std::string path, std::optional<TFileVersion> version)
        : FFd(std::move(fd)), FPath(std::move(path)), FVersion(version)
    {}

    std::optional<TFileVersion> FileVersion() const override { return FVersion; }

    // Renamed by its path; the name then counts only when it leads to the
    // very file that was checked (same device and inode).
    bool MoveTo(const std::wstring& target) override
    {
        const std::string to = ToUtf8(target);
        if (::rename(FPath.c_str(), to.c_str()) != 0)
            return false;
        struct stat held {};
        struct stat named {};
        // If the new name does not lead to the held inode, it is unlinked and FPath keeps the old
        // path.
        if (::fstat(FFd.Get(), &held) == 0 && ::lstat(to.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            FPath = to;
            return true;
        }
        ::unlink(to.c_str());
        return false;
    }

private:
    TUniqueFd FFd;
    std::string FPath;
    std::optional<TFileVersion> FVersion;
};

// Appends in 64 KiB steps until end of file; on a read error it returns false, with bytes partly
// filled.
bool ReadAllFrom(int fd, std::vector<unsigned char>& bytes)
{
    unsigned char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
}

} // namespace

TSodiumVerifier::TSodiumVerifier(const std::string& publicKeys)
{
    // If libsodium fails to start, FKeys stays empty and OpenVerified refuses every file.
    if (sodium_init() < 0)
        return;
    if (auto keys = ParsePublisherPins(FromUtf8(publicKeys)))
        FKeys = std::move(*keys);
}

std::wstring TSodiumVerifier::DetachedSignatureUrl(const std::wstring& fileUrl) const
{
    return fileUrl + L".sig";
}

std::unique_ptr<IVerifiedFile> TSodiumVerifier::OpenVerified(const std::wstring& path,
                                                             std::span<const std::uint8_t> detachedSignature)
{
    // crypto_sign_BYTES is 64 for Ed25519; any other signature length is refused before the file
    // is opened.
    if (FKeys.empty() || detachedSignature.size() != crypto_sign_BYTES)
        return nullptr;
    const std::string name = ToUtf8(path);
    TUniqueFd fd(::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return nullptr;
    // No new writer from here on; then the bytes that will run are the ones checked.
    if (::fchmod(fd.Get(), st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) != 0)
        return nullptr;
    std::vector<unsigned char> bytes;
    if (!ReadAllFrom(fd.Get(), bytes))
        return nullptr;
    const auto signedWith = [&](const TKeyPin& key) {
        return crypto_sign_verify_detached(detachedSignature.data(), bytes.data(), bytes.size(), key.data()) == 0;
    };
    if (std::none_of(FKeys.begin(), FKeys.end(), signedWith))
        return nullptr;
    // The version comes from the bytes that were verified, not from a second read of the file.
    return std::make_unique<TOpenFile>(std::move(fd), name, FindVersionRecord(bytes));
}
