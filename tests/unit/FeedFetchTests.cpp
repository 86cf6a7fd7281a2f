// The feed request: one new session per fetch, the read time-out, the body
// handed over as the bytes that came only when the whole answer arrived, and
// the caller's stop request reaching the request.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "announce/FeedFetch.h"
#include "platform/IHttpClient.h"

namespace {

struct TRequest {
    int Session = 0;
    std::wstring Url;
    THttpLimits Limits;
};

class TScriptedHttp final : public IHttpClient {
public:
    THttpResult Answer;
    std::vector<TRequest> Requests;
    int Sessions = 0;

    std::unique_ptr<IHttpSession> NewSession() override
    {
        class TSession final : public IHttpSession {
        public:
            TSession(TScriptedHttp& owner, int id) : FOwner(owner), FId(id) {}
            THttpResult Get(const std::wstring& url, const THttpLimits& limits, const THttpWatch& watch) override
            {
                FOwner.Requests.push_back({FId, url, limits});
                // As a request that waits for its answer asks its watch.
                if (watch && !watch(0, 0))
                    return THttpResult{false, 0, {}, L"cancelled"};
                return FOwner.Answer;
            }

        private:
            TScriptedHttp& FOwner;
            int FId;
        };
        return std::make_unique<TSession>(*this, ++Sessions);
    }
};

THttpResult Ok(const std::string& body)
{
    return {true, 200, std::vector<std::uint8_t>(body.begin(), body.end()), L""};
}

TEST(FeedFetch, HandsOverTheWholeBodyOfASuccessfulAnswerOnly)
{
    const struct {
        const char* Name;
        std::wstring Url;
        THttpResult Answer;
        std::optional<std::string> Expected; // the body's bytes
        bool Requested;
    } cases[] = {
        {"feed", L"http://www.zenqo.test/notice/feed.xml", Ok("<n>\xe5\x85\xac\xe5\x91\x8a</n>"),
         "<n>\xe5\x85\xac\xe5\x91\x8a</n>", true},
        // The parser reads the encoding: the bytes are not converted here.
        {"byte-order mark kept", L"http://f/", Ok("\xef\xbb\xbf<n/>"), "\xef\xbb\xbf<n/>", true},
        {"GBK body as it came", L"http://f/", Ok("<?xml version=\"1.0\" encoding=\"GBK\"?><n>\xb9\xab\xb8\xe6</n>"),
         "<?xml version=\"1.0\" encoding=\"GBK\"?><n>\xb9\xab\xb8\xe6</n>", true},
        {"empty body", L"http://f/", Ok(""), "", true},
        {"error status", L"http://f/", THttpResult{false, 404, {}, L"404"}, std::nullopt, true},
        {"no connection", L"http://f/", THttpResult{false, 0, {}, L"refused"}, std::nullopt, true},
        {"empty address: no request", L"", Ok("<n/>"), std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TScriptedHttp http;
        http.Answer = c.Answer;
        const auto body = FetchFeed(http, c.Url);
        ASSERT_EQ(body.has_value(), c.Expected.has_value());
        if (body) {
            EXPECT_EQ(std::string(body->begin(), body->end()), *c.Expected);
        }
        ASSERT_EQ(http.Requests.size(), c.Requested ? 1u : 0u);
        if (!c.Requested)
            continue;
        EXPECT_EQ(http.Requests[0].Url, c.Url);
        EXPECT_EQ(http.Requests[0].Limits.StallTimeout, std::chrono::milliseconds(10000));
    }
}

TEST(FeedFetch, EachFetchUsesANewSession)
{
    TScriptedHttp http;
    http.Answer = Ok("<n/>");
    FetchFeed(http, L"http://f/");
    FetchFeed(http, L"http://f/");
    ASSERT_EQ(http.Requests.size(), 2u);
    EXPECT_NE(http.Requests[0].Session, http.Requests[1].Session);
}

TEST(FeedFetch, AStopRequestEndsTheRequestWithoutABody)
{
    for (const bool keepGoing : {true, false}) {
        SCOPED_TRACE(keepGoing ? "going on" : "stopped");
        TScriptedHttp http;
        http.Answer = Ok("<n/>");
        const auto body = FetchFeed(http, L"http://f/", [keepGoing] { return keepGoing; });
        EXPECT_EQ(body.has_value(), keepGoing);
    }
}

} // namespace
