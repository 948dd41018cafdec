// RecordingFile: a recording kept on disk as it is played, so that a crash or a kill loses at most
// the last second of it. The file is made at the start (atomically, before the window opens, so
// that a path that cannot be written is found at once) with an open-ended frame count; every
// second the frames completed since are appended; a clean end writes the whole recording again,
// atomically, with its count. A file cut short reads to its last whole frame (records/replay.h).
#pragma once

#include <cstddef>
#include <string>

#include "platform/appending_file.h"

class Replay;

class RecordingFile {
public:
    // Frames between two appends: a second of play.
    static constexpr size_t framesBetweenWrites = 60;

    std::string path;
    AppendingFile file;
    size_t framesWritten = 0;  // frames on disk
    float paceWritten = 0.0f;  // the pace in the file's header
    bool failed = false;       // an append failed: said once, and the end still writes it whole

    // Makes the file with the recording's header. False, with nothing left on disk, when the path
    // is a folder, its folder is missing or cannot be written: one line in *error.
    bool create(const std::string& path, const Replay& recording, std::string* error);
    // Called after every frame: appends the frames completed since the last write, once a second.
    // The newest frame is left out, as its key events are still to come. A changed pace (chosen
    // on the title screen) writes the file again whole.
    void update(const Replay& recording);
    // Writes the whole recording, with its frame count, in place of what the file held.
    bool finish(const Replay& recording, std::string* error);
};
