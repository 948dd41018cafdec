// StoredGame: a verified game as the store keeps it, with its recording.
#pragma once

#include <cstdint>
#include <string>

struct StoredGame {
    std::string board;
    std::string name;
    std::string tokenHash;      // SHA-256 of the player's token, hex; the token is never kept
    std::string recordingHash;  // SHA-256 of the recording, hex: the same recording is one entry
    std::string dailyKey;  // board and token hash for a daily game (one a token a day); or empty
    int64_t score = 0;
    int64_t wave = 0;
    int64_t seconds = 0;
    int64_t frames = 0;
    int64_t durationMs = 0;
    int64_t submittedAt = 0;  // seconds since 1970-01-01 UTC
    std::string recording;
};
