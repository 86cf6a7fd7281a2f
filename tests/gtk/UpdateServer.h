// The loopback download server of the update tests (tests/update/update_server.py),
// or another server script that prints "<port> [<public key hex>]" once it
// listens and ends when its input closes, running while the object lives.
#pragma once

#include <string>
#include <sys/types.h>

class TUpdateServer {
public:
    explicit TUpdateServer(const std::string& script = "tests/update/update_server.py");
    ~TUpdateServer();
    TUpdateServer(const TUpdateServer&) = delete;
    TUpdateServer& operator=(const TUpdateServer&) = delete;
    bool Running() const { return FPort != 0; }
    std::wstring Url(const std::string& path) const;
    int Port() const { return FPort; }
    const std::string& PublicKeyHex() const { return FKey; }

private:
    pid_t FPid = -1;
    int FStdin = -1;
    int FPort = 0;
    std::string FKey;
};
