// Whether a downloaded executable comes from the publisher this build trusts.
//
// Windows: the Authenticode signature inside the file (WinVerifyTrust), made
// with a key the build pins (ZV_UPDATE_PUBLISHER: SHA-256 of the signing
// certificate's SubjectPublicKeyInfo), or else with the running executable's
// own signing key; an unsigned program without pins accepts nothing. Linux: a
// detached Ed25519 signature, fetched from the file's address + ".sig", over
// the file's bytes, checked against the keys the build trusts (none: every
// file is refused). Both accept several keys: the current one and the next,
// ahead of a key change.
//
// A signature says who made a file, not which of their files it is: the
// version the file itself carries (read from the checked bytes) tells an
// older signed program from the new one (update/UpdateVerdict.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/FileVersion.h"
#include "platform/IFileSystem.h"

// A verified file, kept from being changed, replaced or removed by anyone
// while it lives.
class IVerifiedFile {
public:
    virtual ~IVerifiedFile() = default;
    // Gives the file the name target (a file already there is replaced),
    // still held; false when it cannot, and then nothing under target is
    // this file.
    virtual bool MoveTo(const std::wstring& target) = 0;
    // MoveTo, telling a target another process holds open from other failures.
    virtual TFileChange Rename(const std::wstring& target)
    {
        return MoveTo(target) ? TFileChange::Done : TFileChange::Failed;
    }
    // The version the checked file carries, read from the very bytes that
    // were checked (Windows: the fixed file version of its version
    // resource; Linux: the version record the build embeds in the
    // program); none when it carries none, or not exactly one.
    virtual std::optional<TFileVersion> FileVersion() const = 0;
};

class ISignatureVerifier {
public:
    virtual ~ISignatureVerifier() = default;
    // The address of the detached signature of a download, or empty when the
    // signature travels inside the file.
    virtual std::wstring DetachedSignatureUrl(const std::wstring& fileUrl) const = 0;
    // Opens the file so that nobody can write it while the result lives and
    // checks its signature; null when it carries no valid one.
    virtual std::unique_ptr<IVerifiedFile> OpenVerified(const std::wstring& path,
                                                        std::span<const std::uint8_t> detachedSignature) = 0;
    // OpenVerified; opened says Held when another process has the file open
    // so that it cannot be held here (a scanner reading a fresh download),
    // Failed for any other refusal, Done with a file.
    virtual std::unique_ptr<IVerifiedFile>
    OpenVerified(const std::wstring& path, std::span<const std::uint8_t> detachedSignature, TFileChange& opened)
    {
        auto file = OpenVerified(path, detachedSignature);
        opened = file ? TFileChange::Done : TFileChange::Failed;
        return file;
    }
};
