#include "platform/win32/WinTrustVerifier.h"

#include <windows.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/win32/ModulePath.h"
#include "platform/win32/Handles.h"
#include "platform/win32/PeVersion.h"

namespace {

// Another process has the file open in a way that excludes ours, or it is
// in use as a running program: that may pass.
bool HeldByAnother(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

// A verified file, held open with read and delete access and shared for
// reading only: nobody can write, replace, rename or remove it meanwhile.
class THeldFile final : public IVerifiedFile {
public:
    THeldFile(TFileHandle file, std::optional<TFileVersion> version) : FFile(std::move(file)), FVersion(version) {}

    std::optional<TFileVersion> FileVersion() const override { return FVersion; }

    // Renamed through the held handle, so that the name is given to exactly
    // the file that was checked.
    bool MoveTo(const std::wstring& target) override { return Rename(target) == TFileChange::Done; }

    TFileChange Rename(const std::wstring& target) override
    {
        const std::size_t nameBytes = target.size() * sizeof(wchar_t);
        std::vector<std::byte> buffer(offsetof(FILE_RENAME_INFO, FileName) + nameBytes + sizeof(wchar_t));
        auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
        info->ReplaceIfExists = TRUE;
        info->RootDirectory = nullptr;
        info->FileNameLength = static_cast<DWORD>(nameBytes);
        std::copy(target.begin(), target.end(), info->FileName);
        if (::SetFileInformationByHandle(FFile.Get(), FileRenameInfo, info, static_cast<DWORD>(buffer.size())))
            return TFileChange::Done;
        return HeldByAnother(::GetLastError()) ? TFileChange::Held : TFileChange::Failed;
    }

private:
    TFileHandle FFile;
    std::optional<TFileVersion> FVersion;
};

// The whole file, read through the held handle from its start.
std::optional<std::vector<std::uint8_t>> ReadHeld(HANDLE file)
{
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size) || size.QuadPart < 0 || size.QuadPart > 512LL * 1024 * 1024)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < bytes.size()) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(done & 0xFFFFFFFF);
        at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(done) >> 32);
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        DWORD read = 0;
        if (!::ReadFile(file, bytes.data() + done, want, &read, &at) || read == 0)
            return std::nullopt;
        done += read;
    }
    return bytes;
}

// The SHA-256 of the certificate's SubjectPublicKeyInfo in DER: the signing
// key, the same in every certificate issued for it (a renewal keeps it).
std::optional<TKeyPin> CertificateKeyPin(const CERT_CONTEXT& certificate)
{
    DWORD encodedSize = 0;
    const auto* keyInfo = &certificate.pCertInfo->SubjectPublicKeyInfo;
    if (!::CryptEncodeObjectEx(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, keyInfo, 0, nullptr, nullptr, &encodedSize) ||
        encodedSize == 0)
        return std::nullopt;
    std::vector<BYTE> encoded(encodedSize);
    if (!::CryptEncodeObjectEx(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, keyInfo, 0, nullptr, encoded.data(),
                               &encodedSize))
        return std::nullopt;
    TKeyPin pin{};
    DWORD size = static_cast<DWORD>(pin.size());
    if (!::CryptHashCertificate2(L"SHA256", 0, nullptr, encoded.data(), encodedSize, pin.data(), &size) ||
        size != pin.size())
        return std::nullopt;
    return pin;
}

// The key pin of the leaf certificate of a file's verified signer; nothing
// when the file carries no valid signature.
std::optional<TKeyPin> VerifiedSigner(const std::wstring& path, HANDLE file)
{
    WINTRUST_FILE_INFO fileInfo{};
    fileInfo.cbStruct = sizeof fileInfo;
    fileInfo.pcwszFilePath = path.c_str();
    fileInfo.hFile = file;
    WINTRUST_DATA data{};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG status = ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    std::optional<TKeyPin> pin;
    if (status == ERROR_SUCCESS) {
        CRYPT_PROVIDER_DATA* provider = ::WTHelperProvDataFromStateData(data.hWVTStateData);
        CRYPT_PROVIDER_SGNR* signer = provider ? ::WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
        CRYPT_PROVIDER_CERT* cert = signer ? ::WTHelperGetProvCertFromChain(signer, 0) : nullptr;
        if (cert != nullptr && cert->pCert != nullptr)
            pin = CertificateKeyPin(*cert->pCert);
    }
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return pin;
}

TFileHandle OpenShared(const std::wstring& path)
{
    return TFileHandle(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

} // namespace

std::optional<TKeyPin> VerifiedSignerKeyPin(const std::wstring& path)
{
    const TFileHandle file = OpenShared(path);
    if (!file)
        return std::nullopt;
    return VerifiedSigner(path, file.Get());
}

TWinTrustSignatures::TWinTrustSignatures(std::wstring_view publisherPins, std::wstring referenceFile)
    : FPins(ParsePublisherPins(publisherPins)), FReferenceFile(std::move(referenceFile))
{}

std::wstring TWinTrustSignatures::DetachedSignatureUrl(const std::wstring&) const
{
    return {};
}

std::unique_ptr<IVerifiedFile> TWinTrustSignatures::OpenVerified(const std::wstring& path,
                                                                 std::span<const std::uint8_t> detachedSignature)
{
    TFileChange opened = TFileChange::Failed;
    return OpenVerified(path, detachedSignature, opened);
}

std::unique_ptr<IVerifiedFile> TWinTrustSignatures::OpenVerified(const std::wstring& path,
                                                                 std::span<const std::uint8_t>, TFileChange& opened)
{
    opened = TFileChange::Failed;
    if (!FPins)
        return nullptr;
    std::vector<TKeyPin> accepted = *FPins;
    if (accepted.empty()) {
        const auto own = VerifiedSignerKeyPin(FReferenceFile.empty() ? RunningModulePath() : FReferenceFile);
        if (!own)
            return nullptr; // an unsigned program without pins trusts nobody
        accepted.push_back(*own);
    }
    TFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        if (HeldByAnother(::GetLastError()))
            opened = TFileChange::Held;
        return nullptr;
    }
    const auto signer = VerifiedSigner(path, file.Get());
    if (!signer || std::find(accepted.begin(), accepted.end(), *signer) == accepted.end())
        return nullptr;
    // The version comes from the checked bytes, through the same handle:
    // nobody could write the file since it was opened.
    const auto bytes = ReadHeld(file.Get());
    if (!bytes)
        return nullptr;
    opened = TFileChange::Done;
    return std::make_unique<THeldFile>(std::move(file), PeFileVersion(*bytes));
}
