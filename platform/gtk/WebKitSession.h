// The one WebKit context of the process: a persistent data folder (logins
// survive restarts), the proxy from the environment, and a shared web process.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "platform/gtk/GObjectOwner.h"

class TWebKitSession {
public:
    TWebKitSession() : TWebKitSession(DataFolder()) {}
    // With its data kept in dataFolder (its cache under dataFolder/cache).
    explicit TWebKitSession(const std::string& dataFolder);
    WebKitWebContext* Context() const { return FContext.get(); }
    WebKitWebsiteDataManager* DataManager() const;
    // Starts deleting every kind of stored web data and returns at once; done
    // runs from the main loop when the data is gone.
    void ClearAllData(std::function<void()> done);
    // Looks up the host of url ahead of its first request; this also starts
    // the network process now.
    void PrefetchHost(const std::string& url);
    // Where the data is kept: <user data>/Zenqo/vk/webkit.
    static std::string DataFolder();

private:
    TGObjectPtr<WebKitWebContext> FContext;
};
