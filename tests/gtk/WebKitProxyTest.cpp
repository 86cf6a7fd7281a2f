// The web engine's proxy when the environment names one that is no address:
// a page load meant for the proxy fails, and nothing reaches the page's
// server direct.
#include <gtk/gtk.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "GtkTestSupport.h"
#include "platform/gtk/WebKitSession.h"

namespace {

using namespace std::chrono_literals;

// A listening socket on a loopback address that the engine does not take for
// local (127.0.0.2): a page sent to it direct shows up as a connection.
class TWatchedPort {
public:
    TWatchedPort() : FSocket(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(0x7F000002);
        socklen_t size = sizeof address;
        if (FSocket < 0 || ::bind(FSocket, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(FSocket, 8) != 0 || ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        FPort = ntohs(address.sin_port);
    }
    ~TWatchedPort()
    {
        if (FSocket >= 0)
            ::close(FSocket);
    }
    TWatchedPort(const TWatchedPort&) = delete;
    TWatchedPort& operator=(const TWatchedPort&) = delete;
    int Port() const { return FPort; }
    bool Reached() const
    {
        pollfd waiting{FSocket, POLLIN, 0};
        return ::poll(&waiting, 1, 0) > 0;
    }

private:
    int FSocket;
    int FPort = 0;
};

class TEnvironmentValue {
public:
    TEnvironmentValue(const char* name, const char* value) : FName(name)
    {
        if (const char* old = std::getenv(name))
            FOld = old;
        ::setenv(name, value, 1);
    }
    ~TEnvironmentValue()
    {
        if (FOld)
            ::setenv(FName, FOld->c_str(), 1);
        else
            ::unsetenv(FName);
    }
    TEnvironmentValue(const TEnvironmentValue&) = delete;
    TEnvironmentValue& operator=(const TEnvironmentValue&) = delete;

private:
    const char* FName;
    std::optional<std::string> FOld;
};

TEST(WebKitProxy, AnUnusableProxyValueSendsNoPageDirect)
{
    ZV_NEED_DISPLAY();
    for (const char* value : {"http://user:pa%ss@127.0.0.3:3128", "http://[::1"}) {
        SCOPED_TRACE(value);
        TWatchedPort server;
        ASSERT_NE(server.Port(), 0);
        // The session reads the environment once, when it is made.
        const TEnvironmentValue proxy("http_proxy", value);
        const auto folder = std::filesystem::path(ZV_BINARY_DIR) / "gtk-proxy-session";
        TWebKitSession session(folder.string());

        GtkWidget* window = gtk_offscreen_window_new();
        GtkWidget* view = webkit_web_view_new_with_context(session.Context());
        gtk_container_add(GTK_CONTAINER(window), view);
        gtk_widget_show_all(window);
        bool failed = false;
        g_signal_connect(view, "load-failed",
                         G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer data) -> gboolean {
                             *static_cast<bool*>(data) = true;
                             return TRUE;
                         }),
                         &failed);
        const std::string page = "http://127.0.0.2:" + std::to_string(server.Port()) + "/page.html";
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), page.c_str());
        EXPECT_TRUE(PumpUntil([&] { return failed || server.Reached(); }, 15000ms));
        PumpFor(300ms);
        EXPECT_TRUE(failed) << "the page load did not fail";
        EXPECT_FALSE(server.Reached()) << "the page went to its server direct";
        gtk_widget_destroy(window);
        PumpFor(100ms);
    }
}

} // namespace
