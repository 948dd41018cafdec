// The score server's checks of a recording: its header alone (read before any frame is played,
// so that an oversized claim costs nothing), then the whole game played again headless with the
// program's own game code. A recording is ranked only when every checksum matches, the game
// ended with no ship left, its pace is one of the difficulties' and it is within the limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "server/verified_game.h"

// The largest body the server reads, and the longest game it plays: an hour at 60 frames a second.
constexpr size_t maxRecordingBytes = 2u * 1024u * 1024u;
constexpr uint32_t maxVerifiedFrames = 60u * 60u * 60u;

// What the header says, read without parsing the frames.
struct RecordingHeader {
    uint32_t seed = 0;
    float pace = 0.0f;
    bool wavesEnabled = false;
    uint32_t frameCount = 0;
};

// Reads the header of bytes and checks the limits a header shows: size, frame count (a
// recording still open-ended was cut short), pace. On a fault returns false with a one-line
// reason.
bool checkRecordingHeader(const std::string& bytes, RecordingHeader* header, Difficulty* difficulty,
                          std::string* reason);

// Checks the header, parses the whole recording and plays it. Fills game and returns true for a
// finished game that matched every checksum; otherwise returns false with a one-line reason. May
// run on several threads at once once prepareVerifying has returned.
bool verifyRecording(const std::string& bytes, VerifiedGame* game, std::string* reason);

// Plays one frame of a game on the calling thread, so that what the game builds once for the
// whole run (the background tile) exists before games are verified on several threads. Ends
// the program with a one-line error when the game's pictures cannot be read.
void prepareVerifying();
