/*
 * Splits http and https addresses into host, port and the rest, turning down forms that parsers
 * read in different ways, and judges hosts against the platform's domain and the enter-game
 * marker. Both address checks run SplitWebAddress first, so any address it turns down is never one
 * of the platform's.
 */
#include "common/SiteAddress.h"

#include "common/AsciiCase.h"
#include "common/uPublicConfig.h"

namespace {

bool IsHostCharacter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-' || c == L'_';
}

// Dot-separated, non-empty labels of host characters.
bool IsPlainHost(std::wstring_view host)
{
    // Leading, trailing and doubled dots would leave an empty label, so ".a", "a." and "a..b"
    // fail.
    if (host.empty() || host.front() == L'.' || host.back() == L'.')
        return false;
    wchar_t previous = 0;
    for (wchar_t c : host) {
        if (c == L'.' ? previous == L'.' : !IsHostCharacter(c))
            return false;
        previous = c;
    }
    return true;
}

bool IsPort(std::wstring_view port)
{
    // At most five digits keeps the value within unsigned before the range check; leading zeros
    // pass, so "08080" is 8080.
    if (port.empty() || port.size() > 5)
        return false;
    unsigned value = 0;
    for (wchar_t c : port) {
        if (c < L'0' || c > L'9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - L'0');
    }
    return value <= 65535;
}

} // namespace

std::optional<TWebAddressParts> SplitWebAddress(std::wstring_view url)
{
    TWebAddressParts parts;
    std::wstring_view rest;
    // The prefix includes "//", so "http:x" and "http:/x" fail here.
    if (url.size() >= 7 && AsciiSameText(url.substr(0, 7), L"http://")) {
        rest = url.substr(7);
    } else if (url.size() >= 8 && AsciiSameText(url.substr(0, 8), L"https://")) {
        parts.Secure = true;
        rest = url.substr(8);
    } else {
        return std::nullopt;
    }
    // Parsers turn a backslash before the query into a slash, or not: either
    // way the address is not one a page of ours writes.
    const std::size_t queryAt = rest.find_first_of(L"?#");
    if (rest.substr(0, queryAt).find(L'\\') != std::wstring_view::npos)
        return std::nullopt;
    const std::size_t authorityEnd = rest.find_first_of(L"/?#");
    const std::wstring_view authority = rest.substr(0, authorityEnd);
    parts.Rest = authorityEnd == std::wstring_view::npos ? std::wstring_view() : rest.substr(authorityEnd);
    // Only the first colon splits: any later colon lands in the port, which then fails as a
    // non-digit, and a trailing colon leaves an empty port, which fails as well.
    const std::size_t colon = authority.find(L':');
    parts.Host = authority.substr(0, colon);
    if (colon != std::wstring_view::npos) {
        parts.Port = authority.substr(colon + 1);
        if (!IsPort(parts.Port))
            return std::nullopt;
    }
    // A user name, a second colon, escapes or brackets all fail here.
    if (!IsPlainHost(parts.Host))
        return std::nullopt;
    return parts;
}

bool IsPlatformHost(std::wstring_view host)
{
    const std::wstring lower = AsciiLowerCase(host);
    const std::wstring domain = AsciiLowerCase(GameDomain);
    // An empty domain matches nothing; the "." before the domain keeps "anotherexample.com" from
    // passing as a host under "example.com".
    return !domain.empty() && (lower == domain || lower.ends_with(L"." + domain));
}

bool IsPlatformAddress(std::wstring_view url)
{
    const std::optional<TWebAddressParts> parts = SplitWebAddress(url);
    return parts && IsPlatformHost(parts->Host);
}

bool IsEnterGameAddress(std::wstring_view url)
{
    const std::optional<TWebAddressParts> parts = SplitWebAddress(url);
    if (!parts)
        return false;
    // The marker is the game host followed by the path and its "?".
    const std::wstring_view marker = EnterGameMarker;
    // The marker's text up to its first '/' is the host; the remainder is the prefix that Rest
    // must start with.
    const std::wstring_view gameHost = marker.substr(0, marker.find(L'/'));
    const std::wstring_view path = marker.substr(gameHost.size());
    // A longer host needs a '.' right before the marker host, so only whole labels match; the
    // index is in range because the host is longer in that branch.
    const bool host = parts->Host == gameHost || (parts->Host.ends_with(gameHost) &&
                                                  parts->Host[parts->Host.size() - gameHost.size() - 1] == L'.');
    return host && parts->Rest.starts_with(path);
}
