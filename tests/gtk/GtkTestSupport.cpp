#include "GtkTestSupport.h"

#include <gtk/gtk.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <thread>

#include "browser/IBrowser.h"
#include "platform/IUiDispatcher.h"

namespace {
// The glib main context of this thread is the GUI thread's; pumping goes
// through the dispatcher's RunWhilePumping with a sleeping helper.
std::unique_ptr<IPlatform>& Platform()
{
    static std::unique_ptr<IPlatform> platform;
    return platform;
}
} // namespace

const TPorts* GtkTestPorts()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return nullptr;
    if (!Platform()) {
        static char name[] = "zv_backend_tests";
        static char* argv[] = {name, nullptr};
        Platform() = CreatePlatform(1, argv);
    }
    return &Platform()->Ports();
}

void PumpFor(std::chrono::milliseconds time)
{
    GtkTestPorts()->Dispatcher->RunWhilePumping([time] { std::this_thread::sleep_for(time); });
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        PumpFor(std::chrono::milliseconds(10));
    }
    return true;
}

void XDoTool(const std::string& arguments)
{
    const std::string command = "xdotool " + arguments;
    int status = 0;
    GtkTestPorts()->Dispatcher->RunWhilePumping([&] { status = std::system(command.c_str()); });
    ASSERT_EQ(status, 0) << command;
}

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

TLocalHttpServer::TLocalHttpServer(const std::string& folder)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return;
    FPid = fork();
    if (FPid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execlp("python3", "python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory",
               folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    // "Serving HTTP on 127.0.0.1 port <n> (...)"
    FILE* out = fdopen(pipeEnds[0], "r");
    char line[256] = {};
    if (out && std::fgets(line, sizeof line, out))
        std::sscanf(line, "Serving HTTP on %*s port %d", &FPort);
    if (out)
        std::fclose(out);
}

TLocalHttpServer::~TLocalHttpServer()
{
    if (FPid <= 0)
        return;
    kill(FPid, SIGTERM);
    waitpid(FPid, nullptr, 0);
}

TSilentServer::TSilentServer() : FSocket(socket(AF_INET, SOCK_STREAM, 0))
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (FSocket < 0 || bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(FSocket, 8) != 0 || getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    FPort = ntohs(address.sin_port);
}

TSilentServer::~TSilentServer()
{
    if (FSocket >= 0)
        close(FSocket);
}

// Whether the loading sign is over the view (the overlay's one drawn child).
bool SignShown(const IBrowser& browser)
{
    bool shown = false;
    GList* children = gtk_container_get_children(GTK_CONTAINER(reinterpret_cast<GtkWidget*>(browser.Handle())));
    for (GList* child = children; child; child = child->next)
        if (GTK_IS_DRAWING_AREA(child->data) && gtk_widget_get_visible(GTK_WIDGET(child->data)))
            shown = true;
    g_list_free(children);
    return shown;
}
