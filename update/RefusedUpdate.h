// The update that was refused last: its advertised version and what
// identifies the file that was refused, kept in the settings file so that a
// later start neither downloads that same file again nor tells the player
// again. A newer version, or a changed file, is tried again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/IHttpClient.h"
#include "platform/Ports.h"

struct TRefusedUpdate {
    std::wstring Version;              // as the version document named it
    THttpValidators Validators;        // as the download's answer named them
    std::optional<std::uint64_t> Size; // the refused file's length
    // The detached signature it came with, in hexadecimal (empty where the
    // signature travels inside the file): a file signed anew is another file.
    std::wstring Signature;
};

// The hexadecimal text of a detached signature, as the record keeps it.
std::wstring SignatureText(const std::vector<std::uint8_t>& signature);

// Section and keys in the settings file.
inline constexpr const wchar_t* RefusedUpdateSection = L"update";

// Nothing when none is recorded.
std::optional<TRefusedUpdate> ReadRefusedUpdate(const TPorts& ports, const std::wstring& settingsFile);
void WriteRefusedUpdate(const TPorts& ports, const std::wstring& settingsFile, const TRefusedUpdate& refused);

// Whether a probe of the file's address (a conditional request with the
// refused file's validators that takes no body) shows that same file: a 304
// answer, or an answer naming the same ETag, or, without one, the same
// Last-Modified and length, or, with neither recorded, the same length.
bool IsTheRefusedFile(const TRefusedUpdate& refused, const THttpResult& probe);
