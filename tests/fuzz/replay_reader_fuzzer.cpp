// Fuzzes the replay reader with arbitrary file contents, through the file as the program reads
// it and from memory. A file that reads must write back to the very same bytes (a recording cut
// short: to a finished one of the frames read) and keep to the format's limits; one that does not
// must leave an empty replay and a one-line reason.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "records/replay.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "replay reader: %s\n", what);
    std::abort();
}

void check(const Replay& replay, bool read, const std::string& error, const std::string& bytes) {
    if (!read) {
        if (!replay.frames.empty() || !replay.events.empty() || !replay.checksums.empty()) {
            fail("a refused file left frames behind");
        }
        if (error.empty() || error.find('\n') != std::string::npos) fail("bad error line");
        return;
    }
    if (replay.frames.size() > Replay::maxFrames) fail("more frames than the format allows");
    if (replay.checksums.size() != replay.frames.size() / Replay::checksumInterval) {
        fail("checksum count does not match the frames");
    }
    size_t events = 0;
    for (const ReplayFrame& frame : replay.frames) {
        if (frame.firstEvent != events || frame.eventCount > Replay::maxEventsPerFrame) {
            fail("frame events out of place");
        }
        events += frame.eventCount;
        if (!(frame.deltaMs >= 0.0f && frame.deltaMs <= Replay::maxFrameMs)) fail("bad frame time");
    }
    if (events != replay.events.size()) fail("event count does not match the frames");
    for (const ReplayKeyEvent& event : replay.events) {
        if (event.scancode >= Replay::scancodeLimit) fail("scancode out of range");
    }
    if (replay.cutShort) {
        // A recording cut short reads to its last whole frame; written again, it is a finished
        // recording of those frames, which reads back the same.
        const std::string finished = replay.serialise();
        Replay again;
        std::string againError;
        if (!again.parse(finished, &againError) || again.cutShort ||
            again.serialise() != finished) {
            fail("a recording cut short does not write back as a finished one");
        }
        return;
    }
    if (replay.serialise() != bytes) fail("a file that reads does not write back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    Replay fromMemory;
    std::string error;
    const bool read = fromMemory.parse(bytes, &error);
    check(fromMemory, read, error, bytes);

    // The file route, as the program takes it: a path, a bounded read, an error naming the file.
    const int descriptor = memfd_create("zorvane-replay", 0);
    if (descriptor < 0) fail("memfd_create failed");
    if (size > 0 && write(descriptor, data, size) != static_cast<ssize_t>(size)) {
        fail("cannot fill the memory file");
    }
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", descriptor);
    Replay fromFile;
    std::string fileError;
    const bool fileRead = readReplayFile(path, &fromFile, &fileError);
    close(descriptor);
    if (fileRead != read) fail("the file and memory routes disagree");
    if (!fileRead && fileError.find(path) == std::string::npos)
        fail("the error does not name the file");
    check(fromFile, fileRead, fileRead ? std::string() : fileError, bytes);
    return 0;
}
