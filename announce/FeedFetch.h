// Fetching the announcement feed over HTTP.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class IHttpClient;

// Asked while a fetch waits (at least about once a second); false stops it.
using TKeepFetching = std::function<bool()>;

// The feed body's bytes as they came (the XML parser reads the encoding the
// document declares), or nothing when the address is empty or the request
// failed in any way (connection, time-out, status, size, stopped by
// keepGoing). A new session for every fetch; nothing survives from one fetch
// to the next.
std::optional<std::vector<std::uint8_t>> FetchFeed(IHttpClient& http, const std::wstring& url,
                                                   const TKeepFetching& keepGoing = {});
