#include <winsock2.h>
#include <ws2tcpip.h>

#include "DroppingServer.h"

#include <mutex>
#include <thread>
#include <vector>

struct TDroppingServer::TState {
    bool Started = false;
    SOCKET Listener = INVALID_SOCKET;
    std::uint16_t Port = 0;
    std::mutex Lock;
    std::vector<SOCKET> Held;
    std::thread Acceptor;
};

TDroppingServer::TDroppingServer() : FState(std::make_unique<TState>())
{
    WSADATA data{};
    // On failure Port stays 0, so Address returns an empty string.
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return;
    FState->Started = true;
    FState->Listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // sin_port is left at 0, so bind takes any free port and getsockname reads back which one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (FState->Listener == INVALID_SOCKET ||
        bind(FState->Listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(FState->Listener, 8) != 0 ||
        getsockname(FState->Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    FState->Port = ntohs(address.sin_port);
    FState->Acceptor = std::thread([this] {
        for (;;) {
            SOCKET connection = accept(FState->Listener, nullptr, nullptr);
            if (connection == INVALID_SOCKET)
                return; // the listener was closed
            // Only the very first connection is closed; the count still grows for every later one.
            if (FConnections++ == 0) {
                closesocket(connection);
                continue;
            }
            std::lock_guard<std::mutex> hold(FState->Lock);
            FState->Held.push_back(connection);
        }
    });
}

TDroppingServer::~TDroppingServer()
{
    // The listener must close before the join, or the thread would wait in accept and the join
    // would never return.
    if (FState->Listener != INVALID_SOCKET)
        closesocket(FState->Listener);
    if (FState->Acceptor.joinable())
        FState->Acceptor.join();
    DropHeld();
    if (FState->Started)
        WSACleanup();
}

std::wstring TDroppingServer::Address(const std::wstring& path) const
{
    return FState->Port ? L"http://127.0.0.1:" + std::to_wstring(FState->Port) + L"/" + path : std::wstring();
}

void TDroppingServer::DropHeld()
{
    std::lock_guard<std::mutex> hold(FState->Lock);
    for (SOCKET connection : FState->Held)
        closesocket(connection);
    FState->Held.clear();
}
