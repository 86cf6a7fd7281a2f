// Whether a downloaded executable comes from the publisher this build trusts.
//
// Windows: the Authenticode signature inside the file (WinVerifyTrust); when
// the running executable is itself signed, the new one must carry the same
// publisher. Linux: a detached Ed25519 signature, fetched from the file's
// address + ".sig", over the file's bytes, checked against the key the build
// trusts (none: every file is refused).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

// Keeps a verified file from being changed while it lives.
class IVerifiedFile {
public:
    virtual ~IVerifiedFile() = default;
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
};
