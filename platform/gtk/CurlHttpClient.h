// HTTP GET over libcurl. The proxy comes from http_proxy / no_proxy.
#pragma once

#include "platform/IHttpClient.h"

class TCurlHttpClient final : public IHttpClient {
public:
    TCurlHttpClient();
    std::unique_ptr<IHttpSession> NewSession() override;
};
