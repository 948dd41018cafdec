// Replay: one recorded game, enough to play it again frame for frame, and its file format.
//
// The file is little-endian binary:
//   magic "ZORVREPL", format version (u16), program version (u8 length, 1 to 64 printable
//   ASCII bytes), seed (u32), pace (f32, 1/64 to 8), from version 2 the game's flags (u8:
//   bit 0 waves and extra ships, the other bits 0), frame count (u32, at most maxFrames);
//   then every frame: its frame time in milliseconds (f32, finite, 0 to maxFrameMs), its key
//   event count (u8, at most maxEventsPerFrame) and the events (u8 kind: 0 press, 1 release;
//   u16 scancode below 512); and after every 60th frame the screen checksum (u64). Nothing may
//   follow the last frame.
// A recording is written in the oldest version that holds it: a game without waves is written
// in version 1, byte for byte as before versions rose, and a version 1 file plays without waves.
// A recording is written as it is played with the frame count openEndedFrames, frames following
// to the end of the file, and written again whole with its count at a clean end. A file still
// open-ended was cut short (the program died): it is read to its last whole frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ReplayKeyEvent {
    bool pressed;  // false: released
    uint16_t scancode;
};

struct ReplayFrame {
    float deltaMs;        // the frame time the game was given
    uint32_t firstEvent;  // index into Replay::events
    uint32_t eventCount;  // the key events routed to the game after the frame
};

class Replay {
public:
    // The newest version this program reads and writes; it reads every older one.
    static constexpr uint16_t formatVersion = 2;
    static constexpr uint16_t firstFormatVersion = 1;
    static constexpr uint16_t flagsVersion = 2;  // the first with the game's flags
    static constexpr uint32_t flagWaves = 1u;
    static constexpr uint32_t checksumInterval = 60;
    static constexpr uint32_t maxFrames = 60u * 60u * 60u * 24u;  // a day of play
    static constexpr uint32_t maxEventsPerFrame = 64;
    static constexpr uint16_t scancodeLimit = 512;
    static constexpr size_t maxVersionLength = 64;
    static constexpr float minPace = 0.015625f;  // below the easiest difficulty
    static constexpr float maxPace = 8.0f;
    static constexpr float maxFrameMs = 60000.0f;
    // The largest file the format allows, for the bounded read.
    static constexpr size_t maxFileBytes = 64u * 1024u * 1024u;
    // The frame count of a recording still being written, or cut short by the program dying.
    static constexpr uint32_t openEndedFrames = 0xFFFFFFFFu;

    std::string programVersion;
    uint32_t seed = 0;
    float pace = 1.0f;
    bool wavesEnabled = false;  // the game's Game::wavesEnabled
    // The version read; written again, a file keeps it unless its flags need a newer one.
    uint16_t version = firstFormatVersion;
    std::vector<ReplayFrame> frames;
    std::vector<ReplayKeyEvent> events;
    std::vector<uint64_t> checksums;  // checksums[i] follows frame (i + 1) * 60 - 1
    bool cutShort = false;  // read from an open-ended file: it ends where the recording stopped

    // Adds a frame with no events yet; keyEvent adds to the newest frame. Past the format's
    // limits (frames, events in a frame) they return false and add nothing.
    bool addFrame(float deltaMs);
    bool addKeyEvent(bool pressed, int32_t scancode);

    // Keeps only the first frameCount frames, with their events and checksums.
    void truncate(size_t frameCount);

    // The version the file is written in: the one read, or the oldest that holds what this
    // replay uses if that is newer.
    uint16_t versionNeeded() const;
    std::string serialise() const;
    // The parts of the file: the header announcing frameCount frames (openEndedFrames while
    // recording), and frames [first, end) with their events and checksums.
    std::string serialiseHeader(uint32_t frameCount) const;
    void serialiseFrames(size_t first, size_t end, std::string* out) const;
    // Replaces this replay with the one in bytes. On any fault returns false, leaves the replay
    // empty and puts a short reason ("cut short in frame 12") in error.
    bool parse(const std::string& bytes, std::string* error);
};

// Reads and checks the replay file at path, reading at most Replay::maxFileBytes (a file larger
// than that is refused by its size, unread). On any fault returns false with one line naming the
// file in error ("Bad replay FILE: cut short in frame 9").
bool readReplayFile(const std::string& path, Replay* replay, std::string* error);

// The screen checksum the replay keeps: a 64-bit FNV-1a over the pixel words, row by row.
uint64_t screenChecksum(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitch);
