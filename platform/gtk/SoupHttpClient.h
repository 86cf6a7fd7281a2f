// HTTP GET over libsoup, which the web engine has loaded already. Each
// session runs its requests on a main context of its own, on the thread that
// calls Get, so nothing of it touches the toolkit's main loop. The proxy
// comes from http_proxy / no_proxy.
#pragma once

#include "platform/IHttpClient.h"

class TSoupHttpClient final : public IHttpClient {
public:
    std::unique_ptr<IHttpSession> NewSession() override;
};
