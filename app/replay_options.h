// ReplayOptions: the command line's recording and replay options, --record FILE, --replay FILE
// and --headless (with --replay only).
#pragma once

#include <string>

struct ReplayOptions {
    std::string recordPath;  // empty: nothing is recorded
    std::string replayPath;  // empty: the player plays
    bool headless = false;
};

// Reads the options from the command line. Returns false with one line in error for anything
// else on it, a missing file name, or --headless without --replay.
bool parseReplayOptions(int argc, const char* const* argv, ReplayOptions* options,
                        std::string* error);

// The usage lines printed after an error.
extern const char* const replayUsage;
