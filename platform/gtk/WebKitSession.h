// The one WebKit context of the process: a persistent data folder (logins
// survive restarts), the proxy from the environment, and a shared web process.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "platform/gtk/GObjectOwner.h"

class TWebKitSession {
public:
    TWebKitSession();
    WebKitWebContext* Context() const { return FContext.get(); }
    WebKitWebsiteDataManager* DataManager() const;
    // Deletes every kind of stored web data; returns when it is done (or after
    // a bounded wait), serving the main loop meanwhile.
    void ClearAllData();
    // Looks up the host of url ahead of its first request; this also starts
    // the network process now.
    void PrefetchHost(const std::string& url);
    // Where the data is kept: <user data>/Zenqo/vk/webkit.
    static std::string DataFolder();

private:
    TGObjectPtr<WebKitWebContext> FContext;
};
