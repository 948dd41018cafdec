// SendAnswer: what came back from the score server for one game sent, or one board fetched.
#pragma once

#include <cstdint>
#include <string>

struct SendAnswer {
    int status = 0;            // the HTTP status; 0 when no answer came
    std::string body;          // the answer's body (JSON), bounded
    int64_t retryAfterMs = 0;  // the server's Retry-After, 0 when it gave none
    std::string error;         // why no answer came, when status is 0

    // The server has the game (2xx) or refused it for good (4xx but 429): it leaves the outbox.
    bool settled() const { return (status >= 200 && status < 300) || final(); }
    bool final() const { return status >= 400 && status < 500 && status != 429; }
};
