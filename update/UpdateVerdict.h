// Whether a downloaded program may be started as the new version: the one
// place where that is decided, for the version check and for the release
// checker alike.
//
// A trusted signature is not enough on its own: the version document comes
// over plain HTTP, so anyone on the way can name a new version and serve any
// older program the publisher ever signed. The version the checked file
// itself carries must be the one the document names, and above the running
// program's.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/ISignatureVerifier.h"

enum class TUpdateVerdict {
    Accepted,
    NotSigned,     // no valid signature of a publisher this build trusts (or the file cannot be held)
    Held,          // another process has the file open so that it cannot be held now
    NoVersion,     // signed, but the file carries no version of its own
    NotAdvertised, // the file's own version is not the one the version document names
    NotNewer,      // the file's own version is not above the running program's
};

struct TCheckedUpdate {
    TUpdateVerdict Verdict = TUpdateVerdict::NotSigned;
    std::unique_ptr<IVerifiedFile> File; // held while it lives; set only when accepted
    std::wstring FileVersion;            // a.b.c.d read from the checked file; empty when none
};

// Verifies the file at path and decides on it. advertised: the version the
// version document names; running: the running program's own version.
TCheckedUpdate CheckUpdateFile(ISignatureVerifier& verifier, const std::wstring& path,
                               std::span<const std::uint8_t> detachedSignature, const std::wstring& advertised,
                               const std::wstring& running);

// One line saying why a file was refused (empty for Accepted).
std::wstring UpdateVerdictText(const TCheckedUpdate& checked, const std::wstring& advertised,
                               const std::wstring& running);

// a.b.c.d of a fixed file version.
std::wstring FileVersionText(const TFileVersion& version);
