// The proxy that the environment asks for: http_proxy (or HTTP_PROXY) for
// every address, except the hosts no_proxy (or NO_PROXY) lists. An empty
// variable counts as unset.
#pragma once

#include <gio/gio.h>

#include <string>
#include <vector>

#include "platform/gtk/GObjectOwner.h"

struct TProxySettings {
    std::string Address;                   // "scheme://host:port"; empty when no proxy applies at all
    std::vector<std::string> Exceptions;   // the hosts, domains (".example.com") and ranges it skips
};

// The settings for these values: no proxy named, or "*" among the
// exceptions, is no proxy at all; a bare "host:port" is an HTTP proxy.
TProxySettings ProxySettingsFor(const std::string& proxy, const std::string& noProxy);

// The same, from the environment of the process.
TProxySettings EnvironmentProxySettings();

// A resolver for the settings; empty when no proxy applies.
TGObjectPtr<GProxyResolver> ProxyResolverFor(const TProxySettings& settings);
