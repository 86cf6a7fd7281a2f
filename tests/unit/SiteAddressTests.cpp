// Which addresses are the platform's own and which one enters the game: read
// by the address's own host and path, the way a page that wants to deceive
// the launcher would write them.
#include <gtest/gtest.h>

#include <string>

#include "common/SiteAddress.h"
#include "common/TextUtf8.h"
#include "common/uPublicConfig.h"

namespace {

const std::wstring D = GameDomain;

TEST(SiteAddress, SplitsHostPortAndRestOfPlainWebAddresses)
{
    const struct {
        std::wstring Url;
        bool Secure;
        std::wstring Host, Port, Rest;
    } cases[] = {
        {L"http://vk." + D + L"/entergame_pc.php?server=3", false, L"vk." + D, L"", L"/entergame_pc.php?server=3"},
        {L"HTTPS://S12.Vk." + D + L":8443/g?x#y", true, L"S12.Vk." + D, L"8443", L"/g?x#y"},
        {L"http://" + D, false, D, L"", L""},
        {L"http://" + D + L"?q=\\", false, D, L"", L"?q=\\"},
        {L"http://" + D + L"#/x\\@evil.example", false, D, L"", L"#/x\\@evil.example"},
        {L"http://a_b-c.d9/", false, L"a_b-c.d9", L"", L"/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.Url));
        const auto parts = SplitWebAddress(c.Url);
        ASSERT_TRUE(parts);
        EXPECT_EQ(parts->Secure, c.Secure);
        EXPECT_EQ(parts->Host, c.Host);
        EXPECT_EQ(parts->Port, c.Port);
        EXPECT_EQ(parts->Rest, c.Rest);
    }
}

// Forms in which a URL parser may find another host than the text suggests,
// or another scheme than the web's: none is split, so none is ours.
TEST(SiteAddress, RefusesEveryFormWhoseHostIsNotPlain)
{
    const std::wstring cases[] = {
        L"",
        L"javascript:location='http://vk." + D + L"/'",
        L"file:///etc/passwd",
        L"data:text/html,<b>vk." + D + L"</b>",
        L"about:blank",
        L"ftp://vk." + D + L"/",
        L"http:vk." + D + L"/", // no "//": parsers differ
        L"http:/vk." + D + L"/",
        L"http:///vk." + D + L"/",
        L"http:\\\\vk." + D + L"/",
        L"http:/\\vk." + D + L"/",
        L"http://vk." + D + L"\\@evil.example/", // backslash ends the host, or not
        L"http://evil.example\\vk." + D + L"/",
        L"http://" + D + L"@evil.example/", // user name: the host is evil.example
        L"http://" + D + L":80@evil.example/",
        L"http://user:pw@vk." + D + L"/",
        L"http://vk.%7A" + D.substr(1) + L"/", // escapes in the host
        L"http://vk." + D + L"%2F@evil.example/",
        L"http://[::1]/",
        L"http://vk." + D + L":/", // empty port
        L"http://vk." + D + L":65536/",
        L"http://vk." + D + L":8o/",
        L"http://vk." + D + L":80:81/",
        L"http://vk." + D + L"./", // empty labels
        L"http://.vk." + D + L"/",
        L"http://vk.." + D + L"/",
        L"http://vk." + D + L" /",
        L"http://vk." + D + L"\t.evil.example/",
        L"http://vk." + D + L"\n/",
        L" http://vk." + D + L"/",
        L"http://vk." + D + L"\u3002evil.example/", // an ideographic full stop is a dot to IDNA
        L"http://\uff56k." + D + L"/",              // full-width letters
        L"client://loadgame|http://vk." + D + L"/",
    };
    for (const auto& url : cases)
        EXPECT_FALSE(SplitWebAddress(url)) << ToUtf8(url);
}

TEST(SiteAddress, PlatformAddressesAreTheDomainAndTheHostsUnderIt)
{
    const struct {
        std::wstring Url;
        bool Platform;
    } cases[] = {
        {L"http://s12.vk." + D + L"/game.php?server=12&reloaded=1", true},
        {L"https://" + D + L"/", true},
        {L"http://WWW." + D + L":8080/x", true},
        {L"HTTP://vk." + D, true},
        {L"http://vk." + D + L".evil.example/", false},
        {L"http://evil" + D + L"/", false}, // not a label boundary
        {L"http://evil.example/?u=http://vk." + D + L"/", false},
        {L"http://evil.example/vk." + D + L"/", false},
        {L"http://evil.example/#vk." + D, false},
        {L"http://" + D + L"@evil.example/", false},
        {L"http://evil.example\\." + D + L"/", false},
        {L"javascript:alert(document.cookie)//." + D, false},
        {L"file:///tmp/vk." + D + L"/x.html", false},
        {L"data:text/html,http://vk." + D + L"/", false},
        {L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPlatformAddress(c.Url), c.Platform) << ToUtf8(c.Url);
}

TEST(SiteAddress, EnterGameAddressIsItsOwnHostAndPathWithExactCase)
{
    const std::wstring path = L"/entergame_pc.php?";
    const struct {
        std::wstring Url;
        bool Enters;
    } cases[] = {
        {L"http://vk." + D + path + L"server=12&sid=12", true},
        {L"https://vk." + D + path, true},
        {L"HTTP://s12.vk." + D + path + L"x=1", true},
        {L"http://S12.vk." + D + L":8080" + path + L"x=1", true},
        {L"http://a.b.vk." + D + path + L"x=1", true},
        // Another host carrying the marker.
        {L"http://phish.example/fake?vk." + D + path + L"x=1", false},
        {L"http://phish.example/vk." + D + path + L"x=1", false},
        {L"http://phish.example/#vk." + D + path, false},
        {L"file:///tmp/evil.html#vk." + D + path, false},
        {L"javascript:'vk." + D + path + L"'", false},
        {L"data:text/html,vk." + D + path, false},
        {L"http://vk." + D + L".evil.example" + path + L"x=1", false},
        {L"http://vk." + D + L"@evil.example" + path + L"x=1", false},
        {L"http://evil.example\\@vk." + D + path + L"x=1", false},
        {L"http://evilvk." + D + path + L"x=1", false},
        {L"http://" + D + path + L"x=1", false}, // the domain, not its game host
        {L"http://www." + D + path + L"x=1", false},
        // The path itself, exactly, with its query.
        {L"http://vk." + D + L"/entergame_pc.php", false},
        {L"http://vk." + D + L"/entergame_pc.php#?", false},
        {L"http://vk." + D + L"/x" + path, false},
        {L"http://vk." + D + L"/entergame_pc.phpx?", false},
        {L"http://vk." + D + L"/EnterGame_pc.php?x=1", false},
        {L"http://vk." + D + L"/entergame%5Fpc.php?x=1", false},
        {L"http://vk." + D + L"\\entergame_pc.php?x=1", false},
        // Exact letter case of the host, as before.
        {L"http://s12.VK." + D + path + L"x=1", false},
        {L"http://VK." + D + path + L"x=1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsEnterGameAddress(c.Url), c.Enters) << ToUtf8(c.Url);
}

} // namespace
