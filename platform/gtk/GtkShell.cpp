#include "platform/gtk/GtkShell.h"

#include <gio/gio.h>

#include <cstdlib>
#include <fstream>

#include "platform/gtk/GtkText.h"

void OpenWithDesktop(const std::string& utf8Url)
{
    if (const char* log = std::getenv("ZV_TEST_OPEN_LOG"); log && *log) {
        std::ofstream(log, std::ios::app) << utf8Url << '\n';
        return;
    }
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(utf8Url.c_str(), nullptr, &error)) g_clear_error(&error);
}

void TGtkShell::OpenUrl(const std::wstring& url)
{
    if (!url.empty()) OpenWithDesktop(ToUtf8(url));
}
