/*
 * Checks how the public configuration turns its build hosts into addresses. One test pulls a
 * server label out of a game address. Another builds the pay address from the process-wide
 * GServerName and GUserName, escaping both, and puts those globals back afterwards. A third checks
 * that the fixed address table and the non-ASCII encoder match the hosts in BuildConfig.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/uPublicConfig.h"

namespace {

// Every game address in the cases is built on this domain, so the cases follow whatever domain the
// build sets.
const std::wstring Domain = BuildConfig::GameDomain;

TEST(PublicConfig, ServerLabelComesFromTheGameAddress)
{
    struct TCase {
        std::wstring Url;
        std::wstring Label;
    };
    // The label is the text between a fixed start position and the first ".vk." plus the domain.
    // It is empty when that marker is missing, comes too early, or has nothing in front of it.
    // When the marker appears twice, the first one ends the label.
    const TCase cases[] = {
        {L"http://s12.vk." + Domain + L"/entergame_pc.php?sid=1&u=a", L"s12"},
        {L"http://s12.vk." + Domain + L"/", L"s12"},
        {L"http://www.example.org/vk/index.html", L""},                   // no marker
        {L"https://s12.vk." + Domain + L"/", L"//s12"},                   // from the seventh character
        {GameHomeUrl, L""},                                               // marker needs the dot before vk.
        {L"http://.vk." + Domain + L"/", L""},                            // nothing between
        {L"x.vk." + Domain + L"/ http://s1", L""},                        // marker before the scheme
        {L"ab.vk." + Domain + L"/", L""},                                 // marker at or before the seventh character
        {L"abcdefghij.vk." + Domain + L"/", L"ghij"},                     // no scheme: from the seventh character
        {L"http://a.b.vk." + Domain + L"/x.vk." + Domain + L"/", L"a.b"}, // first marker counts
        {L"", L""},
    };
    // The URL is narrowed one character at a time only to tag a failure with the case that caused
    // it.
    for (const auto& c : cases)
        EXPECT_EQ(ExtractServerName(c.Url), c.Label) << std::string(c.Url.begin(), c.Url.end());
}

TEST(PublicConfig, PayAddressNeedsServerAndAccount)
{
    struct TCase {
        std::wstring Server;
        std::wstring User;
        std::wstring Expected;
    };
    // Taken once so each expected address is built from the same host that BuildPayUrl uses.
    const std::wstring payHost = BuildConfig::PayHost;
    // An empty server or account gives an empty result. Otherwise both values are percent-encoded
    // with uppercase hex. The characters . _ - ~ are kept. Reserved characters and spaces are
    // escaped, and non-ASCII text becomes escaped UTF-8 bytes. "%" itself becomes "%25", so "a%sb"
    // arrives as the literal text the user typed.
    const TCase cases[] = {
        {L"", L"abc", L""},
        {L"S12", L"", L""},
        {L"S12", L"abc", L"http://" + payHost + L"/select.php?gamename=vk&gameserver=S12&username=abc"},
        {L"S1", L"a%sb", L"http://" + payHost + L"/select.php?gamename=vk&gameserver=S1&username=a%25sb"},
        // What would cut the query, end the address or be refused reaches the server as typed.
        {L"S12", L"a&b=c#d", L"http://" + payHost + L"/select.php?gamename=vk&gameserver=S12&username=a%26b%3Dc%23d"},
        {L"S12", L"say \"hi\"+1",
         L"http://" + payHost + L"/select.php?gamename=vk&gameserver=S12&username=say%20%22hi%22%2B1"},
        {L"S12", L"\u5f20\u4e09",
         L"http://" + payHost + L"/select.php?gamename=vk&gameserver=S12&username=%E5%BC%A0%E4%B8%89"},
        {L"S 1&2", L"a.b_c-d~e",
         L"http://" + payHost + L"/select.php?gamename=vk&gameserver=S%201%262&username=a.b_c-d~e"},
    };
    // BuildPayUrl reads globals, so they are saved first. The loop uses EXPECT rather than ASSERT,
    // so a failing case still reaches the restore below.
    const std::wstring savedServer = GServerName, savedUser = GUserName;
    for (const auto& c : cases) {
        GServerName = c.Server;
        GUserName = c.User;
        EXPECT_EQ(BuildPayUrl(), c.Expected);
    }
    GServerName = savedServer;
    GUserName = savedUser;
}

TEST(PublicConfig, AddressTableIsBuiltFromTheHosts)
{
    // The version file and the update program share this download prefix.
    const std::wstring download = std::wstring(L"http://") + BuildConfig::DownloadHost + L"/Zenqo/vk/rerov_tg1234640/";
    EXPECT_EQ(GameHomeUrl, L"http://vk." + Domain + L"/");
    EXPECT_EQ(LoginPageUrl, L"http://vk." + Domain + L"/game_tg/index.php?refer=rerov_tg_zhuanti");
    EXPECT_EQ(EnterGameMarker, L"vk." + Domain + L"/entergame_pc.php?");
    EXPECT_EQ(VersionIniUrl, download + L"app.ini");
    // The update program's name is compared already percent-encoded, followed by the platform's
    // file suffix.
    EXPECT_EQ(UpdateExeUrl, download + L"ZenqoVarkon%e6%9e%81%e9%80%9f%e7%99%bb%e5%bd%95%e5%99%a8" + UpdateFileSuffix);
    // The pay format the program uses at run time starts out as the built-in server format.
    EXPECT_EQ(GPayUrlFormat, PayServerUrlFormat);
    // The encoder leaves ASCII alone, including the space. U+00FF becomes its two UTF-8 bytes in
    // lowercase hex, unlike the uppercase escapes in the pay address.
    EXPECT_EQ(PercentEncodeNonAscii(L"a b\u00ff"), L"a b%c3%bf");
}

} // namespace
