#include "platform/win32/WinTrustVerifier.h"

#include <windows.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <optional>
#include <vector>

#include "platform/win32/ModulePath.h"
#include "platform/win32/SystemHandles.h"

namespace {

class TOpenFile final : public IVerifiedFile {
public:
    explicit TOpenFile(TFileHandle file) : FFile(std::move(file)) {}

private:
    TFileHandle FFile;
};

// The subject name of a file's verified signer, as encoded bytes; nothing
// when the file carries no valid signature.
std::optional<std::vector<BYTE>> VerifiedSigner(const std::wstring& path, HANDLE file)
{
    WINTRUST_FILE_INFO fileInfo {};
    fileInfo.cbStruct = sizeof fileInfo;
    fileInfo.pcwszFilePath = path.c_str();
    fileInfo.hFile = file;
    WINTRUST_DATA data {};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG status = ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    std::optional<std::vector<BYTE>> subject;
    if (status == ERROR_SUCCESS) {
        CRYPT_PROVIDER_DATA* provider = ::WTHelperProvDataFromStateData(data.hWVTStateData);
        CRYPT_PROVIDER_SGNR* signer = provider ? ::WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
        CRYPT_PROVIDER_CERT* cert = signer ? ::WTHelperGetProvCertFromChain(signer, 0) : nullptr;
        if (cert != nullptr && cert->pCert != nullptr) {
            const CERT_NAME_BLOB& name = cert->pCert->pCertInfo->Subject;
            subject = std::vector<BYTE>(name.pbData, name.pbData + name.cbData);
        }
    }
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return subject;
}

TFileHandle OpenLocked(const std::wstring& path)
{
    return TFileHandle(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
}

} // namespace

TWinTrustSignatures::TWinTrustSignatures(std::wstring referenceFile) : FReferenceFile(std::move(referenceFile)) {}

std::wstring TWinTrustSignatures::DetachedSignatureUrl(const std::wstring&) const
{
    return {};
}

std::unique_ptr<IVerifiedFile> TWinTrustSignatures::OpenVerified(const std::wstring& path,
                                                                  std::span<const std::uint8_t>)
{
    TFileHandle file = OpenLocked(path);
    if (!file.Valid())
        return nullptr;
    const auto signer = VerifiedSigner(path, file.Get());
    if (!signer)
        return nullptr;
    // A signed program accepts updates from its own publisher only.
    const std::wstring reference = FReferenceFile.empty() ? RunningModulePath() : FReferenceFile;
    TFileHandle referenceFile(::CreateFileW(reference.c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!referenceFile.Valid())
        return nullptr;
    const auto own = VerifiedSigner(reference, referenceFile.Get());
    if (own && *own != *signer)
        return nullptr;
    return std::make_unique<TOpenFile>(std::move(file));
}
