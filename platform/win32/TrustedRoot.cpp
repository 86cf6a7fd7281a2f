/*
 * Adds a certificate to the current user's Root store on construction and deletes it from there on
 * destruction. DerOf accepts either PEM text or raw DER.
 */
#include "platform/win32/TrustedRoot.h"

namespace {

std::vector<BYTE> DerOf(const std::vector<std::uint8_t>& certificate)
{
    const auto* text = reinterpret_cast<const char*>(certificate.data());
    const auto length = static_cast<DWORD>(certificate.size());
    DWORD size = 0;
    // Text that is not Base64 with a header is taken as DER already and passed on unchanged.
    if (!::CryptStringToBinaryA(text, length, CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr))
        return {certificate.begin(), certificate.end()};
    std::vector<BYTE> der(size);
    // Empty DER makes the constructor add nothing, so Added() then answers false.
    if (!::CryptStringToBinaryA(text, length, CRYPT_STRING_BASE64HEADER, der.data(), &size, nullptr, nullptr))
        return {};
    der.resize(size);
    return der;
}

} // namespace

TTrustedRoot::TTrustedRoot(const std::vector<std::uint8_t>& certificate)
{
    const std::vector<BYTE> der = DerOf(certificate);
    if (der.empty())
        return;
    // FCert receives the store's own context of the added certificate, which is the one the
    // destructor deletes.
    FStore = ::CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
    if (FStore != nullptr)
        ::CertAddEncodedCertificateToStore(FStore, X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()),
                                           CERT_STORE_ADD_REPLACE_EXISTING, &FCert);
}

TTrustedRoot::~TTrustedRoot()
{
    if (FCert != nullptr)
        ::CertDeleteCertificateFromStore(FCert); // also frees the context
    if (FStore != nullptr)
        ::CertCloseStore(FStore, 0);
}
