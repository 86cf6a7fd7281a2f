// The small window shown while a new version downloads: what is being
// fetched, a bar, the bytes so far and a cancel button.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/IHttpClient.h"
#include "platform/Ports.h"

// "已下载 1.5 MB / 4.2 MB"; without an announced length "已下载 1.5 MB".
// Below one megabyte the count is in kilobytes.
std::wstring DownloadedText(std::uint64_t received, std::uint64_t announced);

// Opens the window on the GUI thread and closes it when destroyed there. The
// watch it gives runs on the thread of the request: it hands each new count
// to the window (at most one update waits at a time) and tells the request
// to stop once the player has cancelled.
class TDownloadProgress {
public:
    TDownloadProgress(const TPorts& ports, const std::wstring& version);
    ~TDownloadProgress();
    TDownloadProgress(const TDownloadProgress&) = delete;
    TDownloadProgress& operator=(const TDownloadProgress&) = delete;

    THttpWatch Watch();
    bool Cancelled() const;

private:
    struct TState;
    std::shared_ptr<TState> FState;
};
