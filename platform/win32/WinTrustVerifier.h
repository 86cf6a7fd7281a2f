// Authenticode signatures checked with WinVerifyTrust.
#pragma once

#include <string>

#include "platform/ISignatureVerifier.h"


class TWinTrustSignatures final : public ISignatureVerifier {
public:
    // referenceFile: the file whose publisher a new file must share when it
    // is itself signed; empty: the running executable.
    explicit TWinTrustSignatures(std::wstring referenceFile = L"");
    std::wstring DetachedSignatureUrl(const std::wstring& fileUrl) const override;
    // Opens the file without write or delete sharing, then checks it.
    std::unique_ptr<IVerifiedFile> OpenVerified(const std::wstring& path,
                                                std::span<const std::uint8_t> detachedSignature) override;

private:
    std::wstring FReferenceFile;
};
