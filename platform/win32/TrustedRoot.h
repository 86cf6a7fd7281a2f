// A certificate made a trusted root of the current user while the object
// lives: for checks of signatures made with a self-signed test certificate
// (in a throw-away Wine prefix), as a real publisher's chain would be trusted.
#pragma once

#include <windows.h>
#include <wincrypt.h>

#include <cstdint>
#include <vector>

class TTrustedRoot {
public:
    // certificate: DER, or PEM text.
    explicit TTrustedRoot(const std::vector<std::uint8_t>& certificate);
    TTrustedRoot(const TTrustedRoot&) = delete;
    TTrustedRoot& operator=(const TTrustedRoot&) = delete;
    ~TTrustedRoot();
    bool Added() const { return FCert != nullptr; }

private:
    HCERTSTORE FStore = nullptr;
    PCCERT_CONTEXT FCert = nullptr;
};
