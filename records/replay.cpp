/*
 * Writes and reads the replay file. Little-endian put helpers append fields to a string;
 * serialiseHeader and serialiseFrames build the two parts that a recording writes separately, and
 * serialise joins them. parse reads the bytes back through a bounds-checked Reader, checks every
 * field against the class limits and rebuilds the frames only through addFrame and addKeyEvent.
 * readReplayFile puts a size check and a bounded read in front of parse, and screenChecksum hashes
 * the pixels whose value is stored every 60 frames.
 */
#include "records/replay.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/bounded_read.h"

namespace {

constexpr char magic[8] = {'Z', 'O', 'R', 'V', 'R', 'E', 'P', 'L'};

// Each wider put writes its low half first, so putU32(0x12345678) appends 78 56 34 12 whatever the
// host's byte order.
void putU8(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFFu);
}
void putU16(std::string& out, uint32_t value) {
    putU8(out, value);
    putU8(out, value >> 8);
}
void putU32(std::string& out, uint32_t value) {
    putU16(out, value);
    putU16(out, value >> 16);
}
void putU64(std::string& out, uint64_t value) {
    putU32(out, static_cast<uint32_t>(value));
    putU32(out, static_cast<uint32_t>(value >> 32));
}
// The float's bit pattern is copied as it is, so NaN and infinity survive the trip; parse refuses
// them through its range checks.
void putF32(std::string& out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    putU32(out, bits);
}

// Reads little-endian fields and never past the end; once short, every later read fails.
class Reader {
public:
    // Holds a reference, so the string must outlive the Reader.
    Reader(const std::string& bytes) : data(bytes), at(0) {}
    bool u8(uint32_t* value) { return take(1, value); }
    bool u16(uint32_t* value) { return take(2, value); }
    bool u32(uint32_t* value) { return take(4, value); }
    bool u64(uint64_t* value) {
        uint32_t low, high;
        if (!take(4, &low) || !take(4, &high)) return false;
        *value = static_cast<uint64_t>(high) << 32 | low;
        return true;
    }
    bool f32(float* value) {
        uint32_t bits;
        if (!take(4, &bits)) return false;
        std::memcpy(value, &bits, sizeof bits);
        return true;
    }
    bool bytes(size_t count, std::string* out) {
        // Compares the bytes left rather than at + count, so a huge count cannot wrap the sum, and
        // at never passes data.size().
        if (data.size() - at < count) return false;
        out->assign(data, at, count);
        at += count;
        return true;
    }
    size_t left() const { return data.size() - at; }

private:
    bool take(size_t count, uint32_t* value) {
        if (data.size() - at < count) return false;
        uint32_t result = 0;
        for (size_t i = 0; i < count; ++i) {
            // Byte i fills bits 8i to 8i+7; the unsigned char cast keeps bytes above 0x7F from
            // sign-extending into the higher bits.
            result |= static_cast<uint32_t>(static_cast<unsigned char>(data[at + i])) << (8 * i);
        }
        at += count;
        *value = result;
        return true;
    }
    const std::string& data;
    size_t at;
};

bool isPrintable(const std::string& text) {
    for (char c : text) {
        // Only space through tilde pass; bytes above 0x7F fail one test or the other whether char
        // is signed or not.
        if (c < ' ' || c > '~') return false;
    }
    return true;
}

}  // namespace

bool Replay::addFrame(float deltaMs) {
    if (frames.size() >= maxFrames) return false;
    // The new frame's events begin at the current end of events, with a count of 0 that
    // addKeyEvent raises.
    frames.push_back({deltaMs, static_cast<uint32_t>(events.size()), 0});
    return true;
}

bool Replay::addKeyEvent(bool pressed, int32_t scancode) {
    // Events go only to the newest frame, which keeps each frame's events contiguous in events,
    // starting at firstEvent.
    if (frames.empty() || frames.back().eventCount >= maxEventsPerFrame) return false;
    if (scancode < 0 || scancode >= scancodeLimit) return false;
    events.push_back({pressed, static_cast<uint16_t>(scancode)});
    ++frames.back().eventCount;
    return true;
}

void Replay::truncate(size_t frameCount) {
    if (frameCount >= frames.size()) return;
    // The first dropped frame's firstEvent is where the dropped events begin. Only the checksums
    // whose frames survive are kept: cutting to 125 frames keeps 125 / 60 = 2.
    events.resize(frames[frameCount].firstEvent);
    frames.resize(frameCount);
    if (checksums.size() > frameCount / checksumInterval) {
        checksums.resize(frameCount / checksumInterval);
    }
}

std::string Replay::serialise() const {
    std::string out = serialiseHeader(static_cast<uint32_t>(frames.size()));
    serialiseFrames(0, frames.size(), &out);
    return out;
}

uint16_t Replay::versionNeeded() const {
    // A replay with waves needs at least version 2; otherwise the version that was read is kept,
    // so a version 2 file without waves is written back as 2.
    return std::max(version, wavesEnabled ? flagsVersion : firstFormatVersion);
}

std::string Replay::serialiseHeader(uint32_t frameCount) const {
    const uint16_t written = versionNeeded();
    std::string out(magic, sizeof magic);
    putU16(out, written);
    putU8(out, static_cast<uint32_t>(programVersion.size()));
    out += programVersion;
    putU32(out, seed);
    putF32(out, pace);
    // The flags byte exists only from version 2, so a version 1 header keeps the older layout byte
    // for byte.
    if (written >= flagsVersion) putU8(out, wavesEnabled ? flagWaves : 0u);
    putU32(out, frameCount);
    return out;
}

void Replay::serialiseFrames(size_t first, size_t end, std::string* out) const {
    for (size_t f = first; f < end; ++f) {
        const ReplayFrame& frame = frames[f];
        putF32(*out, frame.deltaMs);
        putU8(*out, frame.eventCount);
        for (uint32_t e = 0; e < frame.eventCount; ++e) {
            const ReplayKeyEvent& event = events[frame.firstEvent + e];
            // Kind 0 is a press and 1 a release, the same mapping that parse reads.
            putU8(*out, event.pressed ? 0 : 1);
            putU16(*out, event.scancode);
        }
        // After f = 59, the 60th frame, checksum 1 is due and checksums[0] is written. A checksum
        // that is not held is written as 0, so the layout stays fixed.
        const size_t checksum = (f + 1) / checksumInterval;
        if ((f + 1) % checksumInterval == 0) {
            putU64(*out, checksum - 1 < checksums.size() ? checksums[checksum - 1] : 0);
        }
    }
}

bool Replay::parse(const std::string& bytes, std::string* error) {
    // Cleared before reading so that the frames are rebuilt from empty; fault clears them again
    // along with the flags and version.
    programVersion.clear();
    frames.clear();
    events.clear();
    checksums.clear();
    auto fault = [this, error](const std::string& reason) {
        programVersion.clear();
        frames.clear();
        events.clear();
        checksums.clear();
        cutShort = false;
        wavesEnabled = false;
        version = firstFormatVersion;
        if (error != nullptr) *error = reason;
        return false;
    };
    // Checked before anything is read, so no later step works on more than maxFileBytes.
    if (bytes.size() > maxFileBytes) return fault("too large");
    Reader in(bytes);
    std::string start;
    if (!in.bytes(sizeof magic, &start) || std::memcmp(start.data(), magic, sizeof magic) != 0) {
        return fault("not a replay (bad magic)");
    }
    uint32_t fileVersion, versionLength, frameCount;
    if (!in.u16(&fileVersion)) return fault("cut short in the header");
    // Any version from 1 to formatVersion is read; version is then kept so that a rewrite keeps
    // it.
    if (fileVersion < firstFormatVersion || fileVersion > formatVersion) {
        return fault("replay format version " + std::to_string(fileVersion) +
                     ", this program reads 1 to " + std::to_string(formatVersion));
    }
    version = static_cast<uint16_t>(fileVersion);
    uint32_t flags = 0;
    if (!in.u8(&versionLength) || !in.bytes(versionLength, &programVersion) || !in.u32(&seed) ||
        !in.f32(&pace) || (fileVersion >= flagsVersion && !in.u8(&flags)) || !in.u32(&frameCount)) {
        return fault("cut short in the header");
    }
    // Any bit other than flagWaves refuses the file. A version 1 file leaves flags at 0 and so
    // plays without waves.
    if ((flags & ~flagWaves) != 0) return fault("unknown game flags");
    wavesEnabled = (flags & flagWaves) != 0;
    if (versionLength == 0 || versionLength > maxVersionLength || !isPrintable(programVersion)) {
        return fault("bad program version");
    }
    // Written as a negated range test so that a NaN pace, which fails every comparison, is refused
    // as well.
    if (!(pace >= minPace && pace <= maxPace)) return fault("bad pace");
    // openEndedFrames skips both count checks below; the loop then reads until the bytes run out.
    cutShort = frameCount == openEndedFrames;
    if (frameCount > maxFrames && !cutShort) {
        return fault("absurd frame count " + std::to_string(frameCount));
    }
    // Every frame takes at least five bytes: a count the file cannot hold is refused before
    // anything is sized by it.
    if (frameCount > in.left() / 5 && !cutShort) {
        return fault("cut short: fewer frames than announced");
    }
    // For an open-ended file the count is 0xFFFFFFFF, so the reservation is capped by what the
    // remaining bytes could hold: 1000 bytes left reserves at most 200 frames.
    frames.reserve(std::min<size_t>(frameCount, in.left() / 5));
    // A frame is read whole before it is kept, so that an open-ended file ends on its last whole
    // frame, checksum included.
    ReplayKeyEvent frameEvents[maxEventsPerFrame];
    // An open-ended file loops while bytes remain; any other file loops exactly frameCount times.
    for (uint32_t f = 0; cutShort ? in.left() > 0 : f < frameCount; ++f) {
        const std::string where = " in frame " + std::to_string(f + 1);
        float deltaMs;
        uint32_t eventCount;
        // whole turns false at the first short read and the frame's later reads are skipped. A
        // short read becomes a fault only after the whole frame, so a cut-short file simply stops
        // there.
        bool whole = in.f32(&deltaMs) && in.u8(&eventCount);
        if (whole && !(deltaMs >= 0.0f && deltaMs <= maxFrameMs)) {
            return fault("bad frame time" + where);
        }
        if (whole && eventCount > maxEventsPerFrame) return fault("too many key events" + where);
        for (uint32_t e = 0; whole && e < eventCount; ++e) {
            uint32_t kind, scancode;
            whole = in.u8(&kind) && in.u16(&scancode);
            if (whole && kind > 1) return fault("bad key event kind" + where);
            if (whole && scancode >= scancodeLimit) return fault("bad scancode" + where);
            // Events are staged here and added only once the frame, including any checksum it is
            // due, has been read whole.
            frameEvents[e] = {kind == 0, static_cast<uint16_t>(scancode)};
        }
        uint64_t checksum = 0;
        // Due after frames 60, 120 and so on, counted from 1, matching serialiseFrames.
        const bool checksumDue = (f + 1) % checksumInterval == 0;
        if (whole && checksumDue) whole = in.u64(&checksum);
        if (!whole) {
            if (cutShort) break;
            return fault("cut short" + where);
        }
        // addFrame enforces maxFrames, which the count of an open-ended file was never checked
        // against.
        if (!addFrame(deltaMs)) return fault("too many frames");
        for (uint32_t e = 0; e < eventCount; ++e) {
            // The return is not checked: eventCount is within maxEventsPerFrame and every scancode
            // was checked, so each add succeeds.
            addKeyEvent(frameEvents[e].pressed, frameEvents[e].scancode);
        }
        if (checksumDue) checksums.push_back(checksum);
    }
    // A counted file must end exactly at its last frame. An open-ended file has either used every
    // byte or stopped at a partial frame, which is dropped.
    if (!cutShort && in.left() != 0) return fault("junk after the last frame");
    return true;
}

bool readReplayFile(const std::string& path, Replay* replay, std::string* error) {
    std::string bytes;
    std::string reason;
    const std::string tooLarge = "larger than " + std::to_string(Replay::maxFileBytes) + " bytes";
    // A file that says it is too large is refused before a byte of it is read: the bounded read
    // would take in the whole bound first. The read still keeps to the bound, should the file
    // grow in between.
    struct stat info;
    // When stat fails or the path is not a regular file, the size is not used and the bounded read
    // decides.
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<uint64_t>(info.st_size) > Replay::maxFileBytes) {
        if (error != nullptr) *error = "Bad replay " + path + ": " + tooLarge;
        return false;
    }
    switch (readFileBounded(path, Replay::maxFileBytes, &bytes, &reason)) {
        case BoundedRead::Read:
            // A parse fault leaves its reason in reason and falls through to the shared "Bad
            // replay" line.
            if (replay->parse(bytes, &reason)) return true;
            break;
        case BoundedRead::Missing:
            reason = "no such file";
            break;
        case BoundedRead::TooLarge:
            reason = tooLarge;
            break;
        case BoundedRead::Failed:
            // A read failure gets its own message without "Bad replay", since the contents were
            // never judged.
            if (error != nullptr) *error = "Cannot read replay: " + reason;
            return false;
    }
    if (error != nullptr) *error = "Bad replay " + path + ": " + reason;
    return false;
}

uint64_t screenChecksum(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitch) {
    // The 64-bit FNV-1a offset basis and prime, with each 32-bit pixel word mixed in as one unit
    // rather than byte by byte.
    uint64_t hash = 14695981039346656037ull;
    for (int32_t y = 0; y < height; ++y) {
        // pitch counts pixel words, not bytes; words past width in each row are left out of the
        // hash.
        const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        for (int32_t x = 0; x < width; ++x) {
            hash = (hash ^ row[x]) * 1099511628211ull;
        }
    }
    return hash;
}
