// Update files signed with a detached Ed25519 signature (libsodium), checked
// against one public key given as 64 hexadecimal digits.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/ISignatureVerifier.h"

class TSodiumVerifier final : public ISignatureVerifier {
public:
    // An empty or malformed key refuses every file.
    explicit TSodiumVerifier(const std::string& publicKeyHex);
    std::wstring DetachedSignatureUrl(const std::wstring& fileUrl) const override;
    // The file must be a regular file of this user that nobody else can
    // write; once verified it is made read-only and kept open.
    std::unique_ptr<IVerifiedFile> OpenVerified(const std::wstring& path,
                                                std::span<const std::uint8_t> detachedSignature) override;

private:
    std::optional<std::array<unsigned char, 32>> FKey;
};
