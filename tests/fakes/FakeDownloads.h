// The HTTP client and the signature check in memory: answers come from a
// table of addresses, and no file is trusted unless a test says so.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/IHttpClient.h"
#include "platform/ISignatureVerifier.h"

// Each address answers what Answers holds for it; any other fails as an
// unreachable host does (no status). Every request is kept, in order.
class TFakeHttpClient final : public IHttpClient {
public:
    std::map<std::wstring, THttpResult> Answers;
    std::vector<std::wstring> Requested;

    std::unique_ptr<IHttpSession> NewSession() override
    {
        class TSession final : public IHttpSession {
        public:
            explicit TSession(TFakeHttpClient& owner) : FOwner(owner) {}
            using IHttpSession::Get;
            THttpResult Get(const std::wstring& url, const THttpLimits& limits, const THttpWatch&) override
            {
                FOwner.Requested.push_back(url);
                const auto it = FOwner.Answers.find(url);
                if (it == FOwner.Answers.end())
                    return THttpResult{false, 0, {}, L"host not found"};
                THttpResult result = it->second;
                if (result.Status < 200 || result.Status > 299)
                    result.Ok = false; // redirections and errors are failures
                if (result.Ok && result.Body.size() > limits.MaxBodyBytes)
                    return THttpResult{false, result.Status, {}, L"body too large"};
                if (!result.Ok)
                    result.Body.clear(); // a failed answer carries no body
                return result;
            }

        private:
            TFakeHttpClient& FOwner;
        };
        return std::make_unique<TSession>(*this);
    }
};

// Signatures travel inside the files; a file in Trusted opens as verified
// (and stays where it is: moving it is refused), every other is refused.
class TFakeSignatureVerifier final : public ISignatureVerifier {
public:
    std::set<std::wstring> Trusted;

    std::wstring DetachedSignatureUrl(const std::wstring&) const override { return L""; }
    std::unique_ptr<IVerifiedFile> OpenVerified(const std::wstring& path, std::span<const std::uint8_t>) override
    {
        struct TFile final : IVerifiedFile {
            bool MoveTo(const std::wstring&) override { return false; }
            std::optional<TFileVersion> FileVersion() const override { return std::nullopt; }
        };
        if (Trusted.count(path) == 0)
            return nullptr;
        return std::make_unique<TFile>();
    }
};
