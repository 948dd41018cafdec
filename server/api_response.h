// ApiResponse: the score service's answer, for the HTTP layer to send.
#pragma once

#include <cstdint>
#include <string>

struct ApiResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    int64_t retryAfter = 0;  // seconds, sent as Retry-After when > 0
};
