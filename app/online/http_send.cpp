#include "app/online/http_send.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr long connectTimeoutMs = 10 * 1000;
constexpr long wholeTimeoutMs = 60 * 1000;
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

int stopWhenCancelled(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

}  // namespace

void startHttp() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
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
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, stopWhenCancelled);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&cancel));
    const CURLcode result = curl_easy_perform(handle);
    if (result != CURLE_OK) {
        answer.error = curl_easy_strerror(result);
        answer.body.clear();
        return answer;
    }
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    answer.status = static_cast<int>(status);
    return answer;
}
