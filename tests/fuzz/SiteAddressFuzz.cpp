// libFuzzer entry: the server label taken out of a game address and the
// payment address built from a label and an account. The label is always a
// part of the address, ends before the marker, and is exactly the text between "http://" and
// ".vk.<domain>/" of an address built that way; the payment address is empty
// without a label or an account, and otherwise the per-server address with
// both in its query.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/TextUtf8.h"
#include "common/uPublicConfig.h"

namespace {

const std::wstring Marker = L".vk." + GameDomain + L"/";
const std::wstring Scheme = L"http://";

bool IsUnreserved(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'-' || c == L'.' ||
           c == L'_' || c == L'~';
}

bool AllUnreserved(const std::wstring& text)
{
    for (wchar_t c : text)
        if (!IsUnreserved(c))
            return false;
    return true;
}

void CheckServerName(const std::wstring& prefix, const std::wstring& label, const std::wstring& rest)
{
    const std::wstring any = prefix + label + rest;
    const std::wstring found = ExtractServerName(any);
    if (any.find(found) == std::wstring::npos)
        __builtin_trap();
    if (!found.empty() && any.find(Marker) == std::wstring::npos)
        __builtin_trap(); // a label needs the marker after it

    const std::wstring url = prefix + Scheme + label + Marker + rest;
    if (url.find(Scheme) == prefix.size() && url.find(Marker) == prefix.size() + Scheme.size() + label.size() &&
        ExtractServerName(url) != label)
        __builtin_trap();
}

void CheckPayUrl(const std::wstring& server, const std::wstring& user)
{
    GServerName = server;
    GUserName = user;
    GPayUrlFormat = PayServerUrlFormat;
    const std::wstring url = BuildPayUrl();
    if (server.empty() || user.empty()) {
        if (!url.empty())
            __builtin_trap();
        return;
    }
    const std::size_t first = PayServerUrlFormat.find(L"%s");
    if (url.compare(0, first, PayServerUrlFormat, 0, first) != 0)
        __builtin_trap(); // the host and path are the format's whatever the values hold
    if (AllUnreserved(server) && AllUnreserved(user)) {
        std::wstring expected = PayServerUrlFormat;
        expected.replace(expected.find(L"%s"), 2, server);
        expected.replace(expected.find(L"%s", first + server.size()), 2, user);
        if (url != expected)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::wstring prefix = FromUtf8(input.ConsumeRandomLengthString(64));
    const std::wstring label = FromUtf8(input.ConsumeRandomLengthString(64));
    const std::wstring rest = FromUtf8(input.ConsumeRandomLengthString(256));
    const std::wstring user = FromUtf8(input.ConsumeRemainingBytesAsString());
    CheckServerName(prefix, label, rest);
    CheckPayUrl(label, user);

    // A format of any shape takes the two values without running past its end.
    GPayUrlFormat = rest;
    (void)BuildPayUrl();
    return 0;
}
