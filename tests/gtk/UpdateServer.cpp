/*
 * Runs a Python server script as a child whose stdin and stdout are pipes, and takes the port and
 * optional key from the first line it prints. A port of 0 means the start failed. The destructor
 * closes stdin so the server can end, and kills it if it is still running after about a second.
 */
#include "UpdateServer.h"

#include <cstdio>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

TUpdateServer::TUpdateServer(const std::string& script)
{
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads from in[0] and writes to out[1]; closing the parent's ends in the child lets
    // the server see end of input when FStdin closes.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string path = std::string(ZV_SOURCE_DIR) + "/" + script;
    char* argv[] = {const_cast<char*>("/usr/bin/python3"), const_cast<char*>(path.c_str()), nullptr};
    const int spawned = ::posix_spawn(&FPid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    FStdin = in[1];
    // The spawn failed: FPort stays 0, so Running() reports false.
    if (spawned != 0) {
        FPid = -1;
        ::close(out[0]);
        return;
    }
    FILE* reader = ::fdopen(out[0], "r");
    char line[256] = {};
    if (reader != nullptr && std::fgets(line, sizeof line, reader) != nullptr) {
        char key[129] = {};
        // A line holding only a port leaves FKey empty; a port that is missing or not positive
        // resets FPort to 0.
        if (std::sscanf(line, "%d %128s", &FPort, key) >= 1 && FPort > 0)
            FKey = key;
        else
            FPort = 0;
    }
    if (reader != nullptr)
        std::fclose(reader);
}

TUpdateServer::~TUpdateServer()
{
    if (FStdin >= 0)
        ::close(FStdin); // the server ends when its input closes
    if (FPid > 0) {
        // Fifty polls 20 ms apart wait about one second before SIGKILL.
        for (int i = 0; i < 50; ++i) {
            if (::waitpid(FPid, nullptr, WNOHANG) == FPid)
                return;
            ::usleep(20000);
        }
        ::kill(FPid, SIGKILL);
        ::waitpid(FPid, nullptr, 0);
    }
}

std::wstring TUpdateServer::Url(const std::string& path) const
{
    const std::string url = "http://127.0.0.1:" + std::to_string(FPort) + path;
    return std::wstring(url.begin(), url.end());
}
