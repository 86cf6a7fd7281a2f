/*
 * Turns the proxy and no_proxy strings into TProxySettings and builds a GLib proxy resolver from
 * them. ProxySettingsFor does the parsing, EnvironmentProxySettings feeds it the process
 * environment, and ProxyResolverFor makes a resolver only from settings that have an address.
 */
#include "platform/gtk/EnvironmentProxy.h"

#include <algorithm>
#include <vector>

#include "platform/gtk/PosixFiles.h"

namespace {

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "host1, .domain, 10.0.0.0/8" -> its entries, blanks left out.
std::vector<std::string> Entries(const std::string& list)
{
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start <= list.size()) {
        // The last entry has no comma after it, so the position is clamped to the size; "a, ,b"
        // gives a and b.
        const auto comma = std::min(list.find(',', start), list.size());
        const std::string entry = Trimmed(list.substr(start, comma - start));
        if (!entry.empty())
            entries.push_back(entry);
        start = comma + 1;
    }
    return entries;
}

} // namespace

TProxySettings ProxySettingsFor(const std::string& proxy, const std::string& noProxy)
{
    TProxySettings settings;
    const std::string address = Trimmed(proxy);
    settings.Exceptions = Entries(noProxy);
    // The exceptions are read first but dropped with the rest when no proxy applies.
    if (address.empty() ||
        std::find(settings.Exceptions.begin(), settings.Exceptions.end(), "*") != settings.Exceptions.end()) {
        return {};
    }
    settings.Address = address.find("://") == std::string::npos ? "http://" + address : address;
    // The libraries take a value they cannot parse for no proxy at all (with
    // a warning) and send the requests direct; the user asked for a proxy.
    if (!g_uri_is_valid(settings.Address.c_str(), G_URI_FLAGS_NONE, nullptr))
        settings.Address = RefusingProxyAddress;
    return settings;
}

TProxySettings EnvironmentProxySettings()
{
    return ProxySettingsFor(Env("http_proxy").value_or(Env("HTTP_PROXY").value_or("")),
                            Env("no_proxy").value_or(Env("NO_PROXY").value_or("")));
}

TGObjectPtr<GProxyResolver> ProxyResolverFor(const TProxySettings& settings)
{
    if (settings.Address.empty()) {
        return {};
    }
    std::vector<const char*> ignored;
    for (const auto& entry : settings.Exceptions) {
        ignored.push_back(entry.c_str());
    }
    // The exceptions go over as a null-terminated array of pointers into settings, which stay
    // valid for this call.
    ignored.push_back(nullptr);
    // The wrapper adopts the new resolver's reference rather than adding one.
    return TGObjectPtr<GProxyResolver>(
        g_simple_proxy_resolver_new(settings.Address.c_str(), const_cast<char**>(ignored.data())));
}
