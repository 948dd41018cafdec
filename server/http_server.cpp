/*
 * Serves the score API, and optionally a folder of static files, over HTTP through libmicrohttpd,
 * with one thread for each connection. bind creates the listening socket. start hands that socket
 * to the daemon together with the three callbacks below, then launches the watchdog thread. stop
 * quiesces the daemon, waits for requests under way, and tears everything down in that order. Each
 * connection gets a Connection record in a lock-guarded set, which watch scans every half second
 * to shut down sockets that have spent too long receiving one request. Each request gets a Request
 * that answer fills across repeated calls until the body ends, then routes to serveFile or the
 * ScoreService.
 */
#include "server/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "server/api_request.h"
#include "server/api_response.h"
#include "server/recording_check.h"
#include "server/score_service.h"

// Created in connectionChanged when a connection starts and deleted when it closes; stored as the
// library's socket context so answer can find it again.
struct HttpServer::Connection {
    // The connection's descriptor, used only by watch to shut the socket down; -1 when the library
    // reports none.
    int socket = -1;
    // When the request being received began (the connection opened, or the last answer went
    // out); 0 while the server itself works on a request.
    std::atomic<int64_t> receivingSince{0};
    // Set by watch, under connectionsLock, once the socket has been shut down, so each socket is
    // shut only once.
    bool cut = false;
};

// State of one request across the repeated answer calls: created on the first call, which carries
// only the headers, and deleted in requestDone.
struct HttpServer::Request {
    std::string body;
    size_t discarded = 0;  // bytes of a body past the limit, thrown away
    // A chunk would have pushed the body past maxRecordingBytes; the 413 is sent only once the
    // body has ended.
    bool refused = false;
    bool answered = false;  // before the body: nothing more is read
    // This request raised requestsUnderWay, so requestDone lowers it exactly once.
    bool counted = false;
};

namespace {

// Files from webRoot are served under this prefix; every other path goes to the score service.
constexpr char playPrefix[] = "/play/";
constexpr int listenBacklog = 256;
constexpr auto watchEvery = std::chrono::milliseconds(500);

int64_t nowSeconds() {
    return static_cast<int64_t>(std::time(nullptr));
}

// Anything but MHD_YES becomes MHD_NO, which makes the library close the connection.
MHD_Result toResult(int value) {
    return value == MHD_YES ? MHD_YES : MHD_NO;
}

// self is the HttpServer given as the callback argument in start, cast back to call the member
// function.
MHD_Result onRequest(void* self, MHD_Connection* connection, const char* url, const char* method,
                     const char*, const char* data, size_t* size, void** state) {
    return toResult(
        static_cast<HttpServer*>(self)->answer(connection, url, method, data, size, state));
}

void onConnection(void* self, MHD_Connection* connection, void** context,
                  MHD_ConnectionNotificationCode code) {
    static_cast<HttpServer*>(self)->connectionChanged(connection, context,
                                                      code == MHD_CONNECTION_NOTIFY_STARTED);
}

void onCompleted(void* self, MHD_Connection*, void** state, MHD_RequestTerminationCode) {
    static_cast<HttpServer*>(self)->requestDone(state);
}

// A missing header or query argument comes back as the empty string, so callers treat absent and
// empty alike.
std::string header(MHD_Connection* connection, MHD_ValueKind kind, const char* name) {
    const char* value = MHD_lookup_connection_value(connection, kind, name);
    return value != nullptr ? value : "";
}

// The body is copied into the response, then the local reference is dropped once it is queued;
// Retry-After is added only when positive.
int send(MHD_Connection* connection, const ApiResponse& answer) {
    MHD_Response* response = MHD_create_response_from_buffer(
        answer.body.size(), const_cast<char*>(answer.body.data()), MHD_RESPMEM_MUST_COPY);
    if (response == nullptr) return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.contentType.c_str());
    MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    if (answer.retryAfter > 0) {
        MHD_add_response_header(response, MHD_HTTP_HEADER_RETRY_AFTER,
                                std::to_string(answer.retryAfter).c_str());
    }
    const MHD_Result queued =
        MHD_queue_response(connection, static_cast<unsigned>(answer.status), response);
    MHD_destroy_response(response);
    return queued;
}

// reason goes into the JSON unescaped, so callers pass fixed text without quotes or backslashes.
int refuse(MHD_Connection* connection, int status, const char* reason) {
    ApiResponse answer;
    answer.status = status;
    answer.body = std::string("{\"error\":\"") + reason + "\"}\n";
    return send(connection, answer);
}

// The type is picked by the path's ending, taking the first match in table order: "css/site.css"
// gives text/css, while "x.json" does not end in ".js" and gives application/json; unknown endings
// are sent as octet-stream.
const char* contentTypeOf(const std::string& path) {
    const struct {
        const char* extension;
        const char* type;
    } types[] = {{".html", "text/html; charset=utf-8"},
                 {".js", "text/javascript"},
                 {".wasm", "application/wasm"},
                 {".css", "text/css"},
                 {".png", "image/png"},
                 {".json", "application/json"}};
    for (const auto& known : types) {
        const size_t length = std::strlen(known.extension);
        if (path.size() >= length &&
            path.compare(path.size() - length, length, known.extension) == 0) {
            return known.type;
        }
    }
    return "application/octet-stream";
}

}  // namespace

// Splits at the last colon so IPv6 hosts keep their inner colons: "[::1]:8570" gives host "[::1]",
// stripped to "::1", and port 8570.
bool HttpServer::bind(const std::string& address, std::string* error) {
    const size_t colon = address.rfind(':');
    std::string host = colon == std::string::npos ? "" : address.substr(0, colon);
    const std::string portText = colon == std::string::npos ? "" : address.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    char* end = nullptr;
    const long port = std::strtol(portText.c_str(), &end, 10);
    // end marks the first character strtol could not parse, so "80x" is refused; a missing host
    // such as ":8570" is refused as well.
    if (portText.empty() || *end != '\0' || port < 0 || port > 65535 || host.empty()) {
        *error = "Bad listening address " + address + ": expected ADDRESS:PORT";
        return false;
    }
    sockaddr_storage storage{};
    socklen_t length = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    // IPv4 is tried first, then IPv6, each filling its own view of the same storage; length tells
    // bind which size applies.
    if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(port));
        length = sizeof *v4;
    } else if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(port));
        length = sizeof *v6;
    } else {
        *error = "Bad listening address " + address + ": not a numeric IP address";
        return false;
    }
    // SO_REUSEADDR lets a restart bind while the previous run's connections linger in TIME_WAIT.
    // On any failure the socket is closed and listening is reset to -1, so stop does not close it
    // again.
    listening = socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    if (listening < 0 || setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
        ::bind(listening, reinterpret_cast<sockaddr*>(&storage), length) != 0 ||
        listen(listening, listenBacklog) != 0) {
        *error = "Cannot listen on " + address + ": " + std::strerror(errno);
        if (listening >= 0) close(listening);
        listening = -1;
        return false;
    }
    return true;
}

// Asks the kernel rather than echoing the input, so a bind to port 0 reports the port actually
// chosen. The result is empty when getsockname fails.
std::string HttpServer::boundAddress() const {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (getsockname(listening, reinterpret_cast<sockaddr*>(&storage), &length) != 0) return "";
    char text[INET6_ADDRSTRLEN] = {};
    if (storage.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&storage);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        return std::string(text) + ":" + std::to_string(ntohs(v4->sin_port));
    }
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&storage);
    inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    return "[" + std::string(text) + "]:" + std::to_string(ntohs(v6->sin6_port));
}

bool HttpServer::start(std::string* error) {
    // The daemon takes the already-bound socket through MHD_OPTION_LISTEN_SOCKET, hence port 0
    // here; MHD_USE_ITC lets quiesce and stop wake the polling thread.
    daemon = MHD_start_daemon(
        MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_POLL |
            MHD_USE_ITC,
        0, nullptr, nullptr, &onRequest, this, MHD_OPTION_LISTEN_SOCKET, listening,
        MHD_OPTION_CONNECTION_LIMIT, maxConnections, MHD_OPTION_PER_IP_CONNECTION_LIMIT,
        maxConnectionsPerAddress, MHD_OPTION_CONNECTION_MEMORY_LIMIT, connectionMemoryBytes,
        MHD_OPTION_CONNECTION_TIMEOUT, idleTimeoutSeconds, MHD_OPTION_NOTIFY_CONNECTION,
        &onConnection, this, MHD_OPTION_NOTIFY_COMPLETED, &onCompleted, this, MHD_OPTION_END);
    if (daemon == nullptr) {
        *error = "Cannot start serving on " + boundAddress();
        return false;
    }
    // Set before the thread starts so that watch's loop does not end at once.
    watching = true;
    watchdog = std::thread(&HttpServer::watch, this);
    return true;
}

// Each step checks its own state, so a second call, such as the destructor after an explicit stop,
// does nothing.
void HttpServer::stop() {
    if (daemon != nullptr) {
        // No new connections; the requests under way are answered.
        MHD_quiesce_daemon(daemon);
        const int64_t giveUp = nowSeconds() + stopGraceSeconds;
        // Polls every 20 ms while requestDone lowers the count; after stopGraceSeconds the daemon
        // is stopped regardless.
        while (requestsUnderWay.load() > 0 && nowSeconds() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        MHD_stop_daemon(daemon);
        daemon = nullptr;
    }
    if (watching) {
        watching = false;
        // watch may sleep up to half a second before it sees watching false.
        watchdog.join();
    }
    // The socket from bind is closed here even when start was never called.
    if (listening >= 0) {
        close(listening);
        listening = -1;
    }
}

// Every half second, cuts any connection whose receivingSince is nonzero and too old. Receiving
// since 100 with now at 131 gives 31 > 30, so the connection is cut. A receivingSince of 0 means
// the server is busy with the request, so slow verifying is never cut.
void HttpServer::watch() {
    while (watching) {
        std::this_thread::sleep_for(watchEvery);
        const int64_t now = nowSeconds();
        std::lock_guard<std::mutex> held(connectionsLock);
        for (Connection* connection : connections) {
            const int64_t since = connection->receivingSince.load();
            if (since != 0 && now - since > receiveDeadlineSeconds && !connection->cut) {
                // The connection's thread sees its socket end and closes it: the socket stays
                // ours until the closing notice, which waits for this lock.
                shutdown(connection->socket, SHUT_RDWR);
                connection->cut = true;
            }
        }
    }
}

// Runs on each connection's start and close. On start, the record takes the descriptor and starts
// the receive clock at now. It goes into *context, which the library hands back as the socket
// context and again on close. On close it is removed under the same lock that watch holds, so
// watch never touches a deleted record.
void HttpServer::connectionChanged(void* handle, void** context, bool started) {
    auto* mhd = static_cast<MHD_Connection*>(handle);
    std::lock_guard<std::mutex> held(connectionsLock);
    if (started) {
        auto* connection = new Connection;
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(mhd, MHD_CONNECTION_INFO_CONNECTION_FD);
        connection->socket = info != nullptr ? info->connect_fd : -1;
        connection->receivingSince = nowSeconds();
        connections.insert(connection);
        *context = connection;
        return;
    }
    auto* connection = static_cast<Connection*>(*context);
    connections.erase(connection);
    delete connection;
    *context = nullptr;
}

void HttpServer::requestDone(void** state) {
    auto* request = static_cast<Request*>(*state);
    // The check covers a request that ended before answer ever created a Request; deleting a null
    // pointer does nothing.
    if (request != nullptr && request->counted) --requestsUnderWay;
    delete request;
    *state = nullptr;
}

// Called several times for each request: first with only the headers (state null), then once for
// each body chunk with *size > 0, then with *size 0 after the body has ended, which is when the
// answer is built.
int HttpServer::answer(void* handle, const char* url, const char* method, const char* data,
                       size_t* size, void** state) {
    auto* mhd = static_cast<MHD_Connection*>(handle);
    // When the library gives no socket context, connection is null and the deadline clock is left
    // alone.
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(mhd, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    Connection* connection =
        info != nullptr ? static_cast<Connection*>(info->socket_context) : nullptr;
    auto* request = static_cast<Request*>(*state);
    if (request == nullptr) {
        // The headers are in: the body, if any, follows.
        request = new Request;
        *state = request;
        request->counted = true;
        ++requestsUnderWay;
        const std::string length = header(mhd, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
        // A declared length over the limit is answered before the body is read. A non-numeric
        // value parses as 0 and passes on to the chunk check below.
        if (!length.empty() && std::strtoull(length.c_str(), nullptr, 10) > maxRecordingBytes) {
            // Answered before the body is read: the library reads none of it and closes.
            request->answered = true;
            return refuse(mhd, 413, "recording too large");
        }
        return MHD_YES;
    }
    // After the early 413, any body the library still passes is marked consumed and dropped.
    if (request->answered) {
        *size = 0;
        return MHD_YES;
    }
    if (*size > 0) {
        // A body without a length (chunked) is known too large only as it comes, and the library
        // answers only once a body has ended: the rest is thrown away as it arrives, and the
        // connection is cut when the rest is larger than the limit again.
        if (request->body.size() + *size > maxRecordingBytes) {
            request->refused = true;
            request->discarded += *size;
            *size = 0;
            // Dropped bytes are counted up to the limit again: with a limit of 1000, the
            // connection stays open while up to 1000 bytes have been discarded, and is closed at
            // the chunk that takes it past.
            return request->discarded > maxRecordingBytes ? MHD_NO : MHD_YES;
        }
        request->body.append(data, *size);
        *size = 0;
        return MHD_YES;
    }
    // The body has ended after a refusal: the 413 goes out now, and the deadline clock restarts
    // for the next request on this connection.
    if (request->refused) {
        if (connection != nullptr) connection->receivingSince = nowSeconds();
        return refuse(mhd, 413, "recording too large");
    }
    // The clock stops while the request is handled, so slow verifying in the service is not
    // mistaken for a slow client.
    if (connection != nullptr) connection->receivingSince = 0;
    std::string path = url != nullptr ? url : "";
    int queued = MHD_NO;
    // Files are reached only by GET or HEAD under /play/ with a web root set; any other method or
    // path, including POST under /play/, goes to the service.
    if (!webRoot.empty() && path.compare(0, std::strlen(playPrefix), playPrefix) == 0 &&
        (std::strcmp(method, "GET") == 0 || std::strcmp(method, "HEAD") == 0)) {
        queued = serveFile(mhd, path.substr(std::strlen(playPrefix)));
    } else {
        ApiRequest api;
        api.method = method;
        api.path = path;
        // The query arguments and player headers are passed on as raw text, empty when absent; the
        // service does the parsing.
        api.limit = header(mhd, MHD_GET_ARGUMENT_KIND, "limit");
        api.after = header(mhd, MHD_GET_ARGUMENT_KIND, "after");
        api.playerName = header(mhd, MHD_HEADER_KIND, "X-Player-Name");
        api.playerToken = header(mhd, MHD_HEADER_KIND, "X-Player-Token");
        // The peer's own address as text; it stays empty when the family is neither IPv4 nor IPv6.
        const MHD_ConnectionInfo* client =
            MHD_get_connection_info(mhd, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
        if (client != nullptr && client->client_addr != nullptr) {
            char text[INET6_ADDRSTRLEN] = {};
            const sockaddr* address = client->client_addr;
            if (address->sa_family == AF_INET) {
                inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text,
                          sizeof text);
            } else if (address->sa_family == AF_INET6) {
                inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr,
                          text, sizeof text);
            }
            api.address = text;
        }
        const std::string forwarded = header(mhd, MHD_HEADER_KIND, "X-Real-IP");
        // X-Real-IP replaces the address only with behindProxy set, only when the peer is the
        // loopback, and only when the value is shorter than INET6_ADDRSTRLEN.
        if (behindProxy && !forwarded.empty() && forwarded.size() < INET6_ADDRSTRLEN &&
            (api.address == "127.0.0.1" || api.address == "::1")) {
            api.address = forwarded;
        }
        // Moved rather than copied; after this, requestDone only reads counted from the Request.
        api.body = std::move(request->body);
        api.now = nowSeconds();
        queued = send(mhd, service->handle(api));
    }
    // The clock restarts once the answer is queued, so the next request on a kept-alive connection
    // gets its own receiveDeadlineSeconds.
    if (connection != nullptr) connection->receivingSince = nowSeconds();
    return queued;
}

// An empty path gives index.html, and a trailing slash has index.html appended. Only letters,
// digits, '.', '_', '-' and '/' pass; "..", a leading '/' or '.', and "/." are then refused. All
// refusals are 404, like missing files. For example, "css/site.css" maps to webRoot/css/site.css,
// while "a/.x" gives 404.
int HttpServer::serveFile(void* handle, const std::string& relative) {
    auto* mhd = static_cast<MHD_Connection*>(handle);
    // Only plain names below the web root: no "..", no hidden files, nothing outside.
    std::string path = relative.empty() ? "index.html" : relative;
    for (char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-' || c == '/';
        if (!plain) return refuse(mhd, 404, "no such file");
    }
    if (path.find("..") != std::string::npos || path.front() == '/' || path.front() == '.' ||
        path.find("/.") != std::string::npos) {
        return refuse(mhd, 404, "no such file");
    }
    if (path.back() == '/') path += "index.html";
    const std::string full = webRoot + "/" + path;
    // The same descriptor is checked with fstat, so the regular-file test applies to the very file
    // that will be sent; directories and devices get 404.
    const int file = open(full.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (file < 0 || fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (file >= 0) close(file);
        return refuse(mhd, 404, "no such file");
    }
    // The response sends st_size bytes from the descriptor, and the library closes it along with
    // the response; when creation fails, the descriptor is closed here instead.
    MHD_Response* response =
        MHD_create_response_from_fd(static_cast<uint64_t>(status.st_size), file);
    if (response == nullptr) {
        close(file);
        return MHD_NO;
    }
    // The type is taken after index.html has been appended, so an empty path is served as
    // text/html.
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, contentTypeOf(path));
    const MHD_Result queued = MHD_queue_response(mhd, MHD_HTTP_OK, response);
    MHD_destroy_response(response);
    return queued;
}
