// RetryWait: how long the score sender waits before it tries again after a failure: twice as
// long each time, from firstMs up to longestMs, or as long as the server asked (Retry-After)
// within the same bound; back to the start after a success.
#pragma once

#include <cstdint>

class RetryWait {
public:
    static constexpr int64_t firstMs = 2000;
    static constexpr int64_t longestMs = 5 * 60 * 1000;

    int64_t nextMs = firstMs;

    // The wait after a failure; the server's own wish, when it gave one (0 when not), is kept.
    int64_t afterFailure(int64_t askedMs) {
        const int64_t wait = askedMs > nextMs ? askedMs : nextMs;
        nextMs = nextMs * 2 > longestMs ? longestMs : nextMs * 2;
        return wait > longestMs ? longestMs : wait;
    }
    void afterSuccess() { nextMs = firstMs; }
};
