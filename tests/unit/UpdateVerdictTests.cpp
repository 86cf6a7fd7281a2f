// The decision on a downloaded program: a trusted signature, and the version
// the file itself carries equal to the advertised one and above the running one.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/TextUtf8.h"
#include "platform/ISignatureVerifier.h"
#include "update/UpdateVerdict.h"

namespace {

// Stands in for the platform's verifier over one file: OpenVerified gives a verified file only
// while Signed is true, that file reports Version as its own, and Held counts the files still
// alive, so a test can see whether CheckUpdateFile kept the file or released it.
class TOneFileVerifier final : public ISignatureVerifier {
public:
    bool Signed = true;
    std::optional<TFileVersion> Version;
    // Rises in TFile's constructor and falls in its destructor; 1 after an accepted check means
    // the result still owns the file.
    int Held = 0; // verified files alive
    std::wstring DetachedSignatureUrl(const std::wstring&) const override { return L""; }
    std::unique_ptr<IVerifiedFile> OpenVerified(const std::wstring&, std::span<const std::uint8_t>) override
    {
        if (!Signed)
            return nullptr;
        // TFile keeps a reference to its verifier, so the verifier must outlive it; in the test
        // loop the verifier is declared before the result, so the file in the result is destroyed
        // first.
        struct TFile final : IVerifiedFile {
            TFile(TOneFileVerifier& owner) : Owner(owner) { ++Owner.Held; }
            ~TFile() override { --Owner.Held; }
            bool MoveTo(const std::wstring&) override { return true; }
            std::optional<TFileVersion> FileVersion() const override { return Owner.Version; }
            TOneFileVerifier& Owner;
        };
        return std::make_unique<TFile>(*this);
    }
};

TEST(UpdateVerdict, SignatureThenTheFilesOwnVersion)
{
    // Each 32-bit word splits into two 16-bit parts, high part first: {0xFFFF000A, 0x00070063}
    // reads as 65535.10.7.99, and {0x00010002, 1} reads as 1.2.0.1.
    const TFileVersion v1200{0x00010002, 0}, v1201{0x00010002, 1}, v1300{0x00010003, 0}, big{0xFFFF000A, 0x00070063};
    struct TCase {
        const char* What;
        bool Signed;
        std::optional<TFileVersion> Embedded;
        std::wstring Advertised;
        std::wstring Running;
        TUpdateVerdict Verdict;
        // Empty when the check stops before any version is read: an unsigned file, or one that
        // carries no version.
        std::wstring Text; // the file's version as read
    };
    const TCase cases[] = {
        {"equal to advertised, above running", true, v1201, L"1.2.0.1", L"1.2.0.0", TUpdateVerdict::Accepted,
         L"1.2.0.1"},
        {"large numbers", true, big, L"65535.10.7.99", L"1.2.0.0", TUpdateVerdict::Accepted, L"65535.10.7.99"},
        {"not signed", false, v1201, L"1.2.0.1", L"1.2.0.0", TUpdateVerdict::NotSigned, L""},
        {"no version", true, std::nullopt, L"1.2.0.1", L"1.2.0.0", TUpdateVerdict::NoVersion, L""},
        {"lower than advertised", true, v1200, L"1.2.0.1", L"1.2.0.0", TUpdateVerdict::NotAdvertised, L"1.2.0.0"},
        {"higher than advertised", true, v1300, L"1.2.0.1", L"1.2.0.0", TUpdateVerdict::NotAdvertised, L"1.3.0.0"},
        {"advertised in three parts", true, v1300, L"1.3.0", L"1.2.0.0", TUpdateVerdict::NotAdvertised, L"1.3.0.0"},
        {"advertised is no number", true, v1201, L"1.2.x.1", L"1.2.0.0", TUpdateVerdict::NotAdvertised, L"1.2.0.1"},
        {"equal to running", true, v1201, L"1.2.0.1", L"1.2.0.1", TUpdateVerdict::NotNewer, L"1.2.0.1"},
        {"below running", true, v1201, L"1.2.0.1", L"1.3.0.0", TUpdateVerdict::NotNewer, L"1.2.0.1"},
        {"running is no number", true, v1201, L"1.2.0.1", L"x", TUpdateVerdict::NotNewer, L"1.2.0.1"},
    };
    for (const auto& c : cases) {
        // A fresh verifier for each case, so Held starts at 0 and counts only this case's file.
        TOneFileVerifier verifier;
        verifier.Signed = c.Signed;
        verifier.Version = c.Embedded;
        const TCheckedUpdate checked = CheckUpdateFile(verifier, L"f", {}, c.Advertised, c.Running);
        EXPECT_EQ(checked.Verdict, c.Verdict) << c.What;
        EXPECT_EQ(checked.FileVersion, c.Text) << c.What;
        const bool accepted = c.Verdict == TUpdateVerdict::Accepted;
        EXPECT_EQ(checked.File != nullptr, accepted) << c.What;
        EXPECT_EQ(verifier.Held, accepted ? 1 : 0) << c.What << ": a refused file is let go";
        // UpdateVerdictText gives a message only for a refusal; an accepted file yields empty
        // text.
        EXPECT_EQ(UpdateVerdictText(checked, c.Advertised, c.Running).empty(), accepted) << c.What;
    }
}

} // namespace
