// Authenticode signatures checked with WinVerifyTrust, and the signer pinned
// by its key: the SHA-256 of its certificate's SubjectPublicKeyInfo, so that
// a renewed certificate with the same key passes and another key does not.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/PublisherPins.h"
#include "platform/ISignatureVerifier.h"

class TWinTrustSignatures final : public ISignatureVerifier {
public:
    // publisherPins: key pins as the build setting ZV_UPDATE_PUBLISHER
    // writes them (common/PublisherPins.h). When it names none, the pin is
    // the key of the certificate referenceFile is signed with (empty: the running
    // executable); when that file carries no valid signature, or the text is
    // malformed, every file is refused.
    explicit TWinTrustSignatures(std::wstring_view publisherPins, std::wstring referenceFile = L"");
    std::wstring DetachedSignatureUrl(const std::wstring& fileUrl) const override;
    // Opens the file without write or delete sharing, then checks that it
    // carries a valid signature made with a pinned key.
    std::unique_ptr<IVerifiedFile> OpenVerified(const std::wstring& path,
                                                std::span<const std::uint8_t> detachedSignature) override;
    std::unique_ptr<IVerifiedFile> OpenVerified(const std::wstring& path,
                                                std::span<const std::uint8_t> detachedSignature,
                                                TFileChange& opened) override;

private:
    std::optional<std::vector<TKeyPin>> FPins;
    std::wstring FReferenceFile;
};

// The key pin of the certificate a file is validly signed with (the signer's
// leaf certificate); nothing when it carries no valid signature.
std::optional<TKeyPin> VerifiedSignerKeyPin(const std::wstring& path);
