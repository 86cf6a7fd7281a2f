// Fetching the announcement feed over HTTP.
#pragma once

#include <optional>
#include <string>

class IHttpClient;

// The feed body as text (UTF-8), or nothing when the address is empty or the
// request failed in any way (connection, time-out, status, size). A new
// session for every fetch; nothing survives from one fetch to the next.
std::optional<std::wstring> FetchFeedText(IHttpClient& http, const std::wstring& url);
