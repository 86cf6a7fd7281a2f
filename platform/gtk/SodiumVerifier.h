// Update files signed with a detached Ed25519 signature (libsodium), checked
// against the public keys the build trusts (the current key and the next).
#pragma once

#include <string>
#include <vector>

#include "common/PublisherPins.h"
#include "platform/ISignatureVerifier.h"

class TSodiumVerifier final : public ISignatureVerifier {
public:
    // publicKeys: 64 hexadecimal digits each, separated by commas
    // (common/PublisherPins.h); empty or malformed text refuses every file.
    explicit TSodiumVerifier(const std::string& publicKeys);
    std::wstring DetachedSignatureUrl(const std::wstring& fileUrl) const override;
    // The file must be a regular file of this user that nobody else can
    // write; once verified it is made read-only and kept open.
    std::unique_ptr<IVerifiedFile> OpenVerified(const std::wstring& path,
                                                std::span<const std::uint8_t> detachedSignature) override;

private:
    std::vector<TKeyPin> FKeys;
};
