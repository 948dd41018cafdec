// HttpServer: the score service over HTTP, through GNU libmicrohttpd, a C server library made for
// hostile networks: a thread a connection (a request waits for its verifying without holding up
// the others), at most maxConnections at once and maxConnectionsPerAddress from one address, a
// memory pool a connection that bounds the request line and headers, an idle timeout on every
// read and write, and a deadline of our own on receiving a whole request, which cuts off a
// client that sends a byte a second. A body is refused past the recording limit as it arrives,
// chunked or not: 413 with the connection closed, the rest never read.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>

class ScoreService;
struct MHD_Daemon;

class HttpServer {
public:
    static constexpr unsigned maxConnections = 512;
    static constexpr unsigned maxConnectionsPerAddress = 64;
    static constexpr size_t connectionMemoryBytes = 32 * 1024;  // request line and headers
    static constexpr unsigned idleTimeoutSeconds = 10;
    static constexpr int64_t receiveDeadlineSeconds = 30;
    static constexpr int64_t stopGraceSeconds = 60;

    ScoreService* service = nullptr;  // not owned
    std::string webRoot;              // the browser build served under /play/; empty: none
    // Behind a reverse proxy on this machine: a request from the loopback is counted against the
    // address the proxy names in X-Real-IP.
    bool behindProxy = false;

    // Binds the address ("127.0.0.1:8570", "[::1]:8570", port 0 for any free port). False with
    // a one-line error when the address is bad or taken. Nothing is served before start.
    bool bind(const std::string& address, std::string* error);
    // The address bound, with its port.
    std::string boundAddress() const;
    bool start(std::string* error);
    // Stops taking connections, lets the requests under way finish (up to stopGraceSeconds),
    // then closes everything.
    void stop();
    ~HttpServer() { stop(); }

    struct Connection;
    struct Request;
    // For libmicrohttpd's callbacks.
    int answer(void* connection, const char* url, const char* method, const char* data,
               size_t* size, void** state);
    void connectionChanged(void* connection, void** context, bool started);
    void requestDone(void** state);

private:
    int listening = -1;
    MHD_Daemon* daemon = nullptr;
    std::mutex connectionsLock;
    std::set<Connection*> connections;
    std::atomic<int> requestsUnderWay{0};
    std::atomic<bool> watching{false};
    std::thread watchdog;

    void watch();
    int serveFile(void* connection, const std::string& path);
};
