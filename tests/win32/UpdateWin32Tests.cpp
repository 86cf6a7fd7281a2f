// WinHTTP and WinVerifyTrust of the update check, under Wine. The loopback
// server and the signed executables come from tests/update/with-update-server.sh;
// without them those cases are skipped (they run as the win32.update test).
#include <windows.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/Paths.h"
#include "common/TextUtf8.h"
#include "platform/ICommandLine.h"
#include "platform/IFileSystem.h"
#include "platform/IHttpClient.h"
#include "platform/IKnownFolders.h"
#include "platform/SystemServices.h"
#include "platform/win32/WinTrustVerifier.h"

namespace {

using namespace std::chrono_literals;

// A Unix path of the test environment as Wine shows it.
std::wstring FromUnixPath(const char* path)
{
    std::wstring wide = L"Z:" + FromUtf8(path);
    for (auto& c : wide)
        if (c == L'/')
            c = L'\\';
    return wide;
}

// A self-made publisher certificate trusted as a root of the current user
// while the object lives, so that its signatures pass the chain check.
class TTrustedRoot {
public:
    explicit TTrustedRoot(const std::vector<std::uint8_t>& der)
    {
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

struct TWinUpdate : ::testing::Test {
    std::unique_ptr<ISystemServices> System = CreateSystemServices(0, nullptr);
    TPorts Ports;
    std::wstring Dir;
    TWinUpdate()
    {
        System->FillPorts(Ports);
        Dir = Ports.Folders->TempDir() + L"zv-update-" +
              std::to_wstring(std::chrono::steady_clock::now().time_since_epoch().count()) + L"\\";
        Ports.Files->MakeDirectory(Dir);
    }
    ~TWinUpdate() override
    {
        for (const auto& e : Ports.Files->List(Dir, L"*"))
            Ports.Files->RemoveFile(Dir + e.Name);
        Ports.Files->RemoveEmptyDirectory(Dir);
    }
    std::wstring CopyHere(const std::wstring& from, const std::wstring& name)
    {
        EXPECT_TRUE(Ports.Files->CopyFileTo(from, Dir + name, false));
        return Dir + name;
    }
};

TEST_F(TWinUpdate, UnsignedFilesAreRefused)
{
    TWinTrustSignatures verifier;
    const std::wstring unsigned_ = CopyHere(Ports.CommandLine->ExecutablePath(), L"unsigned.exe");
    EXPECT_EQ(verifier.OpenVerified(unsigned_, {}), nullptr);
    const std::string text = "not a program";
    ASSERT_TRUE(Ports.Files->WriteAll(Dir + L"text.exe", std::vector<std::uint8_t>(text.begin(), text.end())));
    EXPECT_EQ(verifier.OpenVerified(Dir + L"text.exe", {}), nullptr);
    EXPECT_EQ(verifier.OpenVerified(Dir + L"missing.exe", {}), nullptr);
    EXPECT_EQ(verifier.DetachedSignatureUrl(L"http://x/a.exe"), L"");
}

TEST_F(TWinUpdate, SignedFilesAndTheirPublisher)
{
    const char* a = std::getenv("ZV_SIGNED_A");
    const char* b = std::getenv("ZV_SIGNED_B");
    if (a == nullptr || b == nullptr)
        GTEST_SKIP() << "no signed test executables (run through tests/update/with-update-server.sh)";
    // Both publishers are trusted, as a real publisher's chain would be.
    std::vector<std::unique_ptr<TTrustedRoot>> roots;
    for (const char* name : {"ZV_ROOT_A", "ZV_ROOT_B"}) {
        const char* path = std::getenv(name);
        ASSERT_NE(path, nullptr) << name;
        const auto der = Ports.Files->ReadAll(FromUnixPath(path));
        ASSERT_TRUE(der.has_value()) << name;
        roots.push_back(std::make_unique<TTrustedRoot>(*der));
        ASSERT_TRUE(roots.back()->Added()) << name;
    }
    const std::wstring signedA = CopyHere(FromUnixPath(a), L"a.exe");
    const std::wstring signedB = CopyHere(FromUnixPath(b), L"b.exe");
    const std::wstring signedA2 = CopyHere(FromUnixPath(a), L"a2.exe");

    // The running test program is unsigned: any valid signature will do.
    TWinTrustSignatures anyPublisher;
    EXPECT_NE(anyPublisher.OpenVerified(signedA, {}), nullptr);
    EXPECT_NE(anyPublisher.OpenVerified(signedB, {}), nullptr);

    // A signed program takes updates from its own publisher only.
    TWinTrustSignatures publisherA(signedA);
    EXPECT_EQ(publisherA.OpenVerified(signedB, {}), nullptr);
    {
        const auto verified = publisherA.OpenVerified(signedA2, {});
        ASSERT_NE(verified, nullptr);
        // While it is held open, nobody can replace or delete it.
        EXPECT_FALSE(Ports.Files->WriteAll(signedA2, {1, 2, 3}));
        EXPECT_FALSE(Ports.Files->RemoveFile(signedA2));
    }
    EXPECT_TRUE(Ports.Files->RemoveFile(signedA2));

    // A changed byte breaks the signature.
    auto bytes = Ports.Files->ReadAll(signedA);
    ASSERT_TRUE(bytes.has_value());
    (*bytes)[bytes->size() / 2] ^= 0xFF;
    ASSERT_TRUE(Ports.Files->WriteAll(Dir + L"tampered.exe", *bytes));
    EXPECT_EQ(anyPublisher.OpenVerified(Dir + L"tampered.exe", {}), nullptr);
}

TEST_F(TWinUpdate, HttpAgainstTheLoopbackServer)
{
    const char* server = std::getenv("ZV_UPDATE_SERVER");
    if (server == nullptr)
        GTEST_SKIP() << "no loopback server (run through tests/update/with-update-server.sh)";
    int port = 0;
    std::istringstream(server) >> port;
    ASSERT_GT(port, 0);
    auto url = [port](const char* path) { return L"http://127.0.0.1:" + std::to_wstring(port) + FromUtf8(path); };
    // Each case ends by itself, at the latest when its limit passes.
    const THttpLimits limits{2s, 3s, 0s, 64 * 1024};
    const THttpLimits stall{2s, 0s, 1s, 1024};
    struct TCase { const char* Path; const THttpLimits& Limits; bool Ok; int Status; std::string BodyStart; };
    const TCase cases[] = {
        {"/doc/1.2.0.1", limits, true, 200, "[version]\r\ncurrentversion=1.2.0.1"},
        {"/headers", limits, true, 200, "text/html, */*\nMozilla/3.0 (compatible; Indy Library)\n"},
        {"/status/404", limits, false, 404, ""},
        {"/status/302", limits, false, 302, ""},
        {"/big", limits, false, 200, ""},
        {"/cut", limits, false, 200, ""},
        {"/hang", limits, false, 0, ""},
        {"/trickle", limits, false, 200, ""},
        {"/slowhead", limits, false, 0, ""},
        {"/hang", stall, false, 0, ""},
        {"/stall", stall, false, 200, ""},
    };
    for (const auto& c : cases) {
        const auto started = std::chrono::steady_clock::now();
        const THttpResult r = Ports.Http->NewSession()->Get(url(c.Path), c.Limits);
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(r.Ok, c.Ok) << c.Path << ": " << ToUtf8(r.Error);
        EXPECT_EQ(r.Status, c.Status) << c.Path;
        EXPECT_EQ(std::string(r.Body.begin(), r.Body.end()).substr(0, c.BodyStart.size()), c.BodyStart) << c.Path;
        const auto limit = c.Limits.TotalTimeout.count() > 0 ? c.Limits.TotalTimeout : c.Limits.StallTimeout;
        EXPECT_LT(took, limit + 1500ms) << c.Path;
    }

    auto session = Ports.Http->NewSession();
    EXPECT_TRUE(session->Get(url("/cookie/set"), limits).Ok);
    EXPECT_TRUE(session->Get(url("/cookie/check"), limits).Ok);
    EXPECT_FALSE(Ports.Http->NewSession()->Get(url("/cookie/check"), limits).Ok);
}

} // namespace
