// HTTP GET over WinHTTP, with the system's proxy settings.
#pragma once

#include "platform/IHttpClient.h"

class TWinHttpClient final : public IHttpClient {
public:
    std::unique_ptr<IHttpSession> NewSession() override;
};
