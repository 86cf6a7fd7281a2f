// The release checker of the Windows build (tools/release/ReleaseCheck.h),
// run under Wine by the release tool. "--trust-root CERT" first: a
// self-signed test certificate is a trusted root of the current user while
// the check runs (the tool passes it only for such certificates).
#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/ICommandLine.h"
#include "platform/IFileSystem.h"
#include "platform/SystemServices.h"
#include "tools/release/ReleaseCheck.h"

namespace {

// The certificate (PEM or DER) in the current user's root store while it lives.
class TTrustedRoot {
public:
    explicit TTrustedRoot(const std::vector<std::uint8_t>& file)
    {
        std::vector<BYTE> der(file.begin(), file.end());
        DWORD size = 0;
        if (::CryptStringToBinaryA(reinterpret_cast<const char*>(file.data()), static_cast<DWORD>(file.size()),
                                   CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr)) {
            der.resize(size);
            ::CryptStringToBinaryA(reinterpret_cast<const char*>(file.data()), static_cast<DWORD>(file.size()),
                                   CRYPT_STRING_BASE64HEADER, der.data(), &size, nullptr, nullptr);
        }
        FStore = ::CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
        if (FStore != nullptr)
            ::CertAddEncodedCertificateToStore(FStore, X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()),
                                               CERT_STORE_ADD_REPLACE_EXISTING, &FCert);
    }
    TTrustedRoot(const TTrustedRoot&) = delete;
    TTrustedRoot& operator=(const TTrustedRoot&) = delete;
    ~TTrustedRoot()
    {
        if (FCert != nullptr)
            ::CertDeleteCertificateFromStore(FCert);   // also frees the context
        if (FStore != nullptr)
            ::CertCloseStore(FStore, 0);
    }
    bool Added() const { return FCert != nullptr; }

private:
    HCERTSTORE FStore = nullptr;
    PCCERT_CONTEXT FCert = nullptr;
};

} // namespace

int wmain()
{
    const auto system = CreateSystemServices(0, nullptr);
    TPorts ports;
    system->FillPorts(ports);
    std::vector<std::wstring> arguments = ports.CommandLine->Arguments();
    if (arguments.size() >= 2 && arguments[0] == L"--trust-root") {
        const auto certificate = ports.Files->ReadAll(arguments[1]);
        TTrustedRoot root(certificate.value_or(std::vector<std::uint8_t>()));
        if (!root.Added()) {
            std::fputs("release check: the certificate cannot be trusted for the check\n", stderr);
            return 2;
        }
        arguments.erase(arguments.begin(), arguments.begin() + 2);
        return RunReleaseCheck(ports, arguments);
    }
    return RunReleaseCheck(ports, arguments);
}
