// ReplayPlayer: plays a recorded game into a GameRun frame by frame, with the recorded frame
// times and key events, and compares the screen with the recorded checksum every 60 frames.
#pragma once

#include <cstddef>
#include <cstdint>

class GameRun;
class Replay;

class ReplayPlayer {
public:
    const Replay* replay;  // not owned
    size_t nextFrame;      // index of the frame step plays next
    uint64_t divergedAt;   // frame number (from 1) of the first checksum that differed, 0 none

    explicit ReplayPlayer(const Replay* replay);

    bool finished() const;
    // Ticks the next frame, checks the checksum due after it, then routes its key events.
    void step(GameRun& run);
};

// A replay cut short (its program died while recording) says on standard error where it ends.
void warnIfCutShort(const Replay& replay);

// Plays the replay file at path without a window, as fast as the machine goes, its pictures read
// from the data folder. It never opens a window of any kind: a fatal error only says its line.
// Returns the exit status: 0 when every checksum matched; 1 after "Replay diverged at frame N" or a
// one-line error naming a bad file, on standard error.
int replayHeadless(const char* path);
