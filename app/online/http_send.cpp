#include "app/online/http_send.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

namespace {

constexpr long connectTimeoutMs = 10 * 1000;
constexpr long wholeTimeoutMs = 60 * 1000;
// A board is fetched while the player looks at the screen that waits for it.
constexpr long fetchConnectTimeoutMs = 3 * 1000;
constexpr long fetchWholeTimeoutMs = 5 * 1000;
// How often a transfer looks at its cancel flag while the server is silent.
constexpr int cancelCheckMs = 20;
// The server's answer is a short JSON entry or reason; anything longer is cut here.
constexpr size_t maxAnswerBytes = 64 * 1024;

size_t keepBody(char* data, size_t size, size_t count, void* into) {
    std::string& body = *static_cast<std::string*>(into);
    const size_t bytes = size * count;
    if (body.size() < maxAnswerBytes)
        body.append(data, std::min(bytes, maxAnswerBytes - body.size()));
    return bytes;
}

size_t readRetryAfter(char* data, size_t size, size_t count, void* into) {
    const size_t bytes = size * count;
    static constexpr char field[] = "retry-after:";
    const size_t fieldLength = sizeof field - 1;
    if (bytes > fieldLength && strncasecmp(data, field, fieldLength) == 0) {
        const std::string value(data + fieldLength, bytes - fieldLength);
        const long seconds = std::strtol(value.c_str(), nullptr, 10);
        if (seconds > 0) *static_cast<int64_t*>(into) = static_cast<int64_t>(seconds) * 1000;
    }
    return bytes;
}

// The body of a fetch, up to its bound; past it the transfer ends (a write of 0 bytes).
struct BoundedBody {
    std::string* body;
    size_t maxBytes;
    bool overflowed = false;
};

size_t keepBoundedBody(char* data, size_t size, size_t count, void* into) {
    BoundedBody& bounded = *static_cast<BoundedBody*>(into);
    const size_t bytes = size * count;
    if (bytes > bounded.maxBytes - bounded.body->size()) {
        bounded.overflowed = true;
        return 0;
    }
    bounded.body->append(data, bytes);
    return bytes;
}

// Runs the transfer through libcurl's multi interface, polled in short slices, so that a cancel is
// seen at once: an easy transfer looks at it only about once a second while the server is silent.
// Sets the answer's status when the transfer ends, else its error, with no body.
bool perform(CURL* handle, const std::atomic<bool>& cancel, SendAnswer* answer) {
    const std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)> multi(curl_multi_init(),
                                                              curl_multi_cleanup);
    if (multi == nullptr) {
        answer->error = "libcurl could not start";
        return false;
    }
    curl_multi_add_handle(multi.get(), handle);
    int running = 1;
    while (running > 0) {
        if (cancel.load()) {
            answer->error = "given up";
            break;
        }
        const CURLMcode code = curl_multi_perform(multi.get(), &running);
        if (code != CURLM_OK) {
            answer->error = curl_multi_strerror(code);
            break;
        }
        if (running > 0) curl_multi_poll(multi.get(), nullptr, 0, cancelCheckMs, nullptr);
    }
    CURLcode result = CURLE_OK;
    int left = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
        if (message->msg == CURLMSG_DONE) result = message->data.result;
    }
    curl_multi_remove_handle(multi.get(), handle);
    if (running > 0 || result != CURLE_OK) {
        if (answer->error.empty()) answer->error = curl_easy_strerror(result);
        answer->body.clear();
        return false;
    }
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    answer->status = static_cast<int>(status);
    return true;
}

}  // namespace

void startHttp() {
    // The sending of scores and the world boards both start it; libcurl must be set up once.
    static std::once_flag started;
    std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

SendAnswer sendGameOverHttp(const std::string& url, const std::string& name,
                            const std::string& token, const std::string& recording,
                            const std::atomic<bool>& cancel) {
    SendAnswer answer;
    const std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (curl == nullptr) {
        answer.error = "libcurl could not start";
        return answer;
    }
    curl_slist* headers = nullptr;
    // No "Expect: 100-continue": the recording is small, and it would cost a round trip.
    const std::string lines[] = {"Content-Type: application/octet-stream", "X-Player-Name: " + name,
                                 "X-Player-Token: " + token, "Expect:"};
    for (const std::string& header : lines) {
        headers = curl_slist_append(headers, header.c_str());
    }
    const std::unique_ptr<curl_slist, void (*)(curl_slist*)> keptHeaders(headers,
                                                                         curl_slist_free_all);
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, recording.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(recording.size()));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, wholeTimeoutMs);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, keepBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, readRetryAfter);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &answer.retryAfterMs);
    perform(handle, cancel, &answer);
    return answer;
}

SendAnswer getHttp(const std::string& url, const std::string& token, size_t maxBytes,
                   const std::atomic<bool>& cancel) {
    SendAnswer answer;
    const std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (curl == nullptr) {
        answer.error = "libcurl could not start";
        return answer;
    }
    curl_slist* headers = nullptr;
    if (!token.empty()) headers = curl_slist_append(headers, ("X-Player-Token: " + token).c_str());
    const std::unique_ptr<curl_slist, void (*)(curl_slist*)> keptHeaders(headers,
                                                                         curl_slist_free_all);
    BoundedBody body{&answer.body, maxBytes};
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, fetchConnectTimeoutMs);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, fetchWholeTimeoutMs);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, keepBoundedBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    if (!perform(handle, cancel, &answer) && body.overflowed) {
        answer.error = "an answer longer than " + std::to_string(maxBytes) + " bytes";
    }
    return answer;
}
