#include "platform/gtk/GtkShell.h"

#include <gio/gio.h>

#include <cstdlib>
#include <fstream>

#include "browser/WebAddress.h"
#include "platform/gtk/GtkText.h"

bool OpenWithDesktop(const std::string& utf8Url)
{
    // Parts of the address come from web pages: nothing but a web address
    // reaches the desktop's handlers.
    if (!IsWebAddress(FromGtkText(utf8Url.c_str())))
        return false;
    if (const char* log = std::getenv("ZV_TEST_OPEN_LOG"); log && *log) {
        std::ofstream(log, std::ios::app) << utf8Url << '\n';
        return true;
    }
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(utf8Url.c_str(), nullptr, &error))
        return true;
    g_clear_error(&error);
    return false;
}

bool TGtkShell::OpenUrl(const std::wstring& url)
{
    return OpenWithDesktop(ToUtf8(url));
}
