// LoopbackServer: a server on the loopback that reads one request (its head, and its body up to
// a marker when one is given) and answers it with the given bytes, or never when they are empty:
// the score server's HTTP as the desktop's libcurl calls meet it.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "threads/os_thread.h"

class LoopbackServer {
public:
    int listener = -1;
    int port = 0;
    std::string request;
    std::thread thread;
    std::atomic<bool> done{false};

    explicit LoopbackServer(const std::string& reply, const std::string& bodyMarker = "") {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(listener, 1), 0);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        thread = std::thread([this, reply, bodyMarker] {
            const int client = accept(listener, nullptr, nullptr);
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos ||
                   request.find(bodyMarker) == std::string::npos) {
                const ssize_t got = recv(client, buffer, sizeof buffer, 0);
                if (got <= 0) break;
                request.append(buffer, static_cast<size_t>(got));
            }
            if (!reply.empty()) send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            while (!done.load()) OsThread::sleep(5);
            close(client);
        });
    }
    ~LoopbackServer() {
        finish();
        close(listener);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Lets the connection go and returns the request read, once the server's thread has ended.
    const std::string& finish() {
        done.store(true);
        if (thread.joinable()) thread.join();
        return request;
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
};
