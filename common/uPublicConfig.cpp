/*
 * Holds the shared strings of the current game and builds addresses from them. One percent encoder
 * copies each UTF-8 byte it accepts and writes the rest as %xx. It serves both the non-ASCII form
 * and the query-value form. BuildPayUrl reads GServerName and GUserName, so both must be set
 * before it can return anything.
 */
#include "common/uPublicConfig.h"

#include "common/TextUtf8.h"

std::wstring GGameUrl;
std::wstring GUserName;
std::wstring GServerName;
// Starts as the shared format. BuildPayUrl fills its first %s with the server label and its second
// with the user name.
std::wstring GPayUrlFormat = PayServerUrlFormat;

namespace {

// The UTF-8 form of text with every byte that keep() refuses written as %xx
// in the given hexadecimal digits.
template <class TKeep>
std::wstring PercentEncode(std::wstring_view text, const wchar_t (&hex)[17], TKeep keep)
{
    std::wstring out;
    for (char ch : ToUtf8(text)) {
        const auto byte = static_cast<unsigned char>(ch);
        if (keep(byte)) {
            out.push_back(static_cast<wchar_t>(byte));
        } else {
            out.push_back(L'%');
            // High four bits first, so byte 0xE6 becomes %e6 with the lower-case table and %E6
            // with the upper-case one.
            out.push_back(hex[byte >> 4]);
            out.push_back(hex[byte & 0x0F]);
        }
    }
    return out;
}

} // namespace

std::wstring PercentEncodeNonAscii(std::wstring_view text)
{
    return PercentEncode(text, L"0123456789abcdef", [](unsigned char byte) { return byte < 0x80; });
}

std::wstring PercentEncodeQueryValue(std::wstring_view text)
{
    return PercentEncode(text, L"0123456789ABCDEF", [](unsigned char byte) {
        return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
               byte == '-' || byte == '.' || byte == '_' || byte == '~';
    });
}

std::wstring ExtractServerName(std::wstring_view url)
{
    // 1-based positions, 0 when absent; the label starts 7 characters after
    // "http://" begins and ends before the marker.
    const std::wstring marker = L".vk." + GameDomain + L"/";
    const std::size_t schemeAt = url.find(L"http://");
    const std::size_t markerAt = url.find(marker);
    const long long a = schemeAt == std::wstring_view::npos ? 0 : static_cast<long long>(schemeAt) + 1;
    const long long b = markerAt == std::wstring_view::npos ? 0 : static_cast<long long>(markerAt) + 1;
    long long start = a + 7;
    const long long length = b - a - 7;
    if (start < 1)
        start = 1;
    const long long size = static_cast<long long>(url.size());
    if (start > size || length <= 0)
        return {};
    return std::wstring(url.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length)));
}

std::wstring BuildPayUrl()
{
    if (GServerName.empty() || GUserName.empty())
        return {};
    std::wstring result = GPayUrlFormat;
    const std::wstring values[] = {PercentEncodeQueryValue(GServerName), PercentEncodeQueryValue(GUserName)};
    std::size_t from = 0;
    for (const std::wstring& value : values) {
        // The search resumes past the text just put in, so an inserted value is never searched
        // again. With fewer than two %s, the values left over are dropped.
        const std::size_t at = result.find(L"%s", from);
        if (at == std::wstring::npos)
            break;
        result.replace(at, 2, value);
        from = at + value.size();
    }
    return result;
}
