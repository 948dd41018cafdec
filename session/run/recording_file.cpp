/*
 * Keeps a recording's file in step with it during play. create writes an open-ended header once.
 * update appends completed frames in batches, or rewrites the file when the pace has changed.
 * finish replaces the file with the whole serialised recording.
 */
#include "session/run/recording_file.h"

#include <cstdio>

#include "platform/atomic_file.h"
#include "platform/console.h"
#include "records/replay.h"

namespace {

// The file of a recording still being played: the header, open-ended, and its complete frames.
std::string openEndedFile(const Replay& recording, size_t frameCount) {
    std::string bytes = recording.serialiseHeader(Replay::openEndedFrames);
    recording.serialiseFrames(0, frameCount, &bytes);
    return bytes;
}

}  // namespace

bool RecordingFile::create(const std::string& where, const Replay& recording, std::string* error) {
    path = where;
    if (!writeFileAtomically(path, openEndedFile(recording, 0), error) || !file.open(path, error)) {
        return false;
    }
    framesWritten = 0;
    paceWritten = recording.pace;
    return true;
}

void RecordingFile::update(const Replay& recording) {
    if (file.fd < 0 || failed || recording.frames.empty()) return;
    // With 61 frames held and none written, complete is 60. That reaches framesBetweenWrites, so
    // frames 0 to 59 are appended.
    const size_t complete = recording.frames.size() - 1;
    if (complete < framesWritten + framesBetweenWrites) return;
    std::string error;
    bool written;
    // The pace sits in the header, so a new pace means writing the file again whole and reopening
    // it for appends.
    if (recording.pace != paceWritten) {
        written = writeFileAtomically(path, openEndedFile(recording, complete), &error) &&
                  file.open(path, &error);
        paceWritten = recording.pace;
    } else {
        std::string bytes;
        recording.serialiseFrames(framesWritten, complete, &bytes);
        written = file.append(bytes, &error);
    }
    if (!written) {
        // After one failure no further appends are tried, but finish still writes the file from
        // memory.
        failed = true;
        printWarning("the recording is kept in memory until the end: %s", error.c_str());
        return;
    }
    framesWritten = complete;
}

bool RecordingFile::finish(const Replay& recording, std::string* error) {
    file.close();
    return writeFileAtomically(path, recording.serialise(), error);
}
