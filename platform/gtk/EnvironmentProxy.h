// The proxy that the environment asks for: http_proxy (or HTTP_PROXY) for
// every address, except the hosts no_proxy (or NO_PROXY) lists. An empty
// variable counts as unset.
#pragma once

#include <gio/gio.h>

#include <string>
#include <vector>

#include "platform/gtk/GObjectOwner.h"

struct TProxySettings {
    std::string Address;                 // "scheme://host:port"; empty when no proxy applies at all
    std::vector<std::string> Exceptions; // the hosts, domains (".example.com") and ranges it skips
};

// Where requests go when the named proxy is no address at all (a raw "%", an
// unclosed "[", a port out of range): a proxy on the loopback port that no
// one can listen on, so that every request meant for the proxy is refused
// at once instead of going direct.
inline constexpr const char* RefusingProxyAddress = "http://127.0.0.1:0";

// The settings for these values: no proxy named, or "*" among the
// exceptions, is no proxy at all; a bare "host:port" is an HTTP proxy; a
// value that is not an address gives RefusingProxyAddress.
TProxySettings ProxySettingsFor(const std::string& proxy, const std::string& noProxy);

// The same, from the environment of the process.
TProxySettings EnvironmentProxySettings();

// A resolver for the settings; empty when no proxy applies.
TGObjectPtr<GProxyResolver> ProxyResolverFor(const TProxySettings& settings);
