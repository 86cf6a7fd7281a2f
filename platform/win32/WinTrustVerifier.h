// Authenticode signatures checked with WinVerifyTrust, and the signer pinned
// by the SHA-256 thumbprint of its certificate.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/PublisherPins.h"
#include "platform/ISignatureVerifier.h"

class TWinTrustSignatures final : public ISignatureVerifier {
public:
    // publisherPins: thumbprints as the build setting ZV_UPDATE_PUBLISHER
    // writes them (common/PublisherPins.h). When it names none, the pin is
    // the certificate referenceFile is signed with (empty: the running
    // executable); when that file carries no valid signature, or the text is
    // malformed, every file is refused.
    explicit TWinTrustSignatures(std::wstring_view publisherPins, std::wstring referenceFile = L"");
    std::wstring DetachedSignatureUrl(const std::wstring& fileUrl) const override;
    // Opens the file without write or delete sharing, then checks that it
    // carries a valid signature made with a pinned certificate.
    std::unique_ptr<IVerifiedFile> OpenVerified(const std::wstring& path,
                                                std::span<const std::uint8_t> detachedSignature) override;
    std::unique_ptr<IVerifiedFile> OpenVerified(const std::wstring& path,
                                                std::span<const std::uint8_t> detachedSignature,
                                                TFileChange& opened) override;

private:
    std::optional<std::vector<TThumbprint>> FPins;
    std::wstring FReferenceFile;
};

// The thumbprint of the certificate a file is validly signed with (the
// signer's leaf certificate); nothing when it carries no valid signature.
std::optional<TThumbprint> VerifiedSignerThumbprint(const std::wstring& path);
