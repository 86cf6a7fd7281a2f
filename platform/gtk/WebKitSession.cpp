#include "platform/gtk/WebKitSession.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/EnvironmentProxy.h"

namespace {

// The HTTP proxy of the environment, handed to WebKit explicitly so that
// every request of the pages follows it; loopback never goes through it. A
// value that is no address comes as a proxy that refuses every request (see
// EnvironmentProxy.h), so that no page goes direct behind the user's back.
void ApplyProxy(WebKitWebsiteDataManager* manager)
{
    const TProxySettings proxy = EnvironmentProxySettings();
    if (proxy.Address.empty())
        return;
    std::vector<std::string> ignore{"localhost", "127.0.0.1", "::1"};
    for (const std::string& entry : proxy.Exceptions) {
        if (entry[0] == '.')
            ignore.push_back("*" + entry); // WebKit's form of "the domain and every host in it"
        ignore.push_back(entry[0] == '.' ? entry.substr(1) : entry);
    }
    std::vector<const gchar*> hosts;
    for (const std::string& host : ignore)
        hosts.push_back(host.c_str());
    hosts.push_back(nullptr);
    WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(proxy.Address.c_str(), hosts.data());
    webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
    webkit_network_proxy_settings_free(settings);
}

} // namespace

std::string TWebKitSession::DataFolder()
{
    return std::string(g_get_user_data_dir()) + "/Zenqo/vk/webkit";
}

TWebKitSession::TWebKitSession(const std::string& dataFolder)
{
    const std::string& data = dataFolder;
    const std::string cache = data + "/cache";
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    TGObjectPtr<WebKitWebsiteDataManager> manager(WEBKIT_WEBSITE_DATA_MANAGER(webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr)));
    ApplyProxy(manager.get());
    FContext = TGObjectPtr<WebKitWebContext>(webkit_web_context_new_with_website_data_manager(manager.get()));
    G_GNUC_END_IGNORE_DEPRECATIONS
    webkit_web_context_set_cache_model(FContext.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    webkit_web_context_set_spell_checking_enabled(FContext.get(), FALSE);
}

void TWebKitSession::PrefetchHost(const std::string& url)
{
    g_autoptr(GUri) uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
    const char* host = uri ? g_uri_get_host(uri) : nullptr;
    if (host && *host)
        webkit_web_context_prefetch_dns(FContext.get(), host);
}

WebKitWebsiteDataManager* TWebKitSession::DataManager() const
{
    return webkit_web_context_get_website_data_manager(FContext.get());
}

void TWebKitSession::ClearAllData(std::function<void()> done)
{
    // The callback owns done until it runs; the data manager lives as long as
    // the context, so it ends whether or not the browser that asked still lives.
    webkit_website_data_manager_clear(
        DataManager(), WEBKIT_WEBSITE_DATA_ALL, 0, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(data));
            webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, nullptr);
            if (*owned)
                (*owned)();
        },
        std::make_unique<std::function<void()>>(std::move(done)).release());
}
