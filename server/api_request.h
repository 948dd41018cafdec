// ApiRequest: one HTTP request as the score service reads it, whatever carried it.
#pragma once

#include <cstdint>
#include <string>

struct ApiRequest {
    std::string method;  // "GET", "POST", ...
    std::string path;    // without the query
    // The query's values the API reads ("" when absent).
    std::string limit;
    std::string after;
    std::string playerName;   // X-Player-Name
    std::string playerToken;  // X-Player-Token
    std::string address;      // the client's address
    std::string body;
    int64_t now = 0;  // seconds since 1970-01-01 UTC
};
