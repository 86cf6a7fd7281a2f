// The proxy that the environment asks for: http_proxy (or HTTP_PROXY) for
// every address, except the hosts no_proxy (or NO_PROXY) lists.
#pragma once

#include <gio/gio.h>

#include <string>

#include "platform/gtk/GObjectOwner.h"

// A resolver for the given settings; empty when no proxy applies at all
// (no proxy named, or "*" among the exceptions).
TGObjectPtr<GProxyResolver> ProxyResolverFor(const std::string& proxy, const std::string& noProxy);

// The same, from the environment of the process.
TGObjectPtr<GProxyResolver> EnvironmentProxyResolver();
