// The replay format: a recording read back exactly, the limits a recorder keeps to, and every
// kind of broken file refused with a reason, never a crash or a huge allocation.
#include "records/replay.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <limits>
#include <string>

#include "tests/support/image_files.h"

namespace {

// A replay of 130 frames (two checksums) with events in some frames, every field unusual.
Replay sample() {
    Replay replay;
    replay.programVersion = "1.2.3-test";
    replay.seed = 0xDEADBEEF;
    replay.pace = 1.25f;
    for (int f = 0; f < 130; ++f) {
        replay.addFrame(f == 7 ? 0.0f : 16.0f + 0.001f * static_cast<float>(f));
        if (f % 9 == 0) {
            replay.addKeyEvent(true, 40);
            replay.addKeyEvent(false, 511);
        }
    }
    replay.checksums = {0x0123456789ABCDEFull, 0xFEDCBA9876543210ull};
    return replay;
}

void expectSame(const Replay& a, const Replay& b) {
    EXPECT_EQ(a.programVersion, b.programVersion);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(std::memcmp(&a.pace, &b.pace, sizeof a.pace), 0);
    ASSERT_EQ(a.frames.size(), b.frames.size());
    for (size_t f = 0; f < a.frames.size(); ++f) {
        EXPECT_EQ(std::memcmp(&a.frames[f].deltaMs, &b.frames[f].deltaMs, sizeof(float)), 0);
        EXPECT_EQ(a.frames[f].firstEvent, b.frames[f].firstEvent);
        EXPECT_EQ(a.frames[f].eventCount, b.frames[f].eventCount);
    }
    ASSERT_EQ(a.events.size(), b.events.size());
    for (size_t e = 0; e < a.events.size(); ++e) {
        EXPECT_EQ(a.events[e].pressed, b.events[e].pressed);
        EXPECT_EQ(a.events[e].scancode, b.events[e].scancode);
    }
    EXPECT_EQ(a.checksums, b.checksums);
}

TEST(ReplayTest, ReadsBackWhatItWrote) {
    const Replay written = sample();
    const std::string bytes = written.serialise();
    // Header, 130 frames of 5 bytes, 15 frames with two 3-byte events, two 8-byte checksums.
    EXPECT_EQ(bytes.size(), 8 + 2 + 1 + 10 + 4 + 4 + 4 + 130 * 5 + 15 * 6 + 2 * 8u);
    Replay read;
    std::string error;
    ASSERT_TRUE(read.parse(bytes, &error)) << error;
    expectSame(written, read);
    EXPECT_EQ(read.serialise(), bytes);

    Replay empty;
    empty.programVersion = "x";
    ASSERT_TRUE(read.parse(empty.serialise(), &error)) << error;
    EXPECT_TRUE(read.frames.empty());
}

// A game without waves is written in the first version, byte for byte as the golden replays
// were; one with waves in the version with the game's flags, one byte more, and each reads back
// with its flag. A flag this program does not know is refused, as is a header cut at the flags.
TEST(ReplayTest, TheVersionFollowsTheGamesFlagsAndOlderFilesStillRead) {
    const Replay plain = sample();
    const std::string first = plain.serialise();
    EXPECT_EQ(first.substr(8, 2), std::string("\x01\x00", 2));
    EXPECT_EQ(plain.versionNeeded(), Replay::firstFormatVersion);

    Replay waves = sample();
    waves.wavesEnabled = true;
    const std::string second = waves.serialise();
    EXPECT_EQ(second.substr(8, 2), std::string("\x02\x00", 2));
    EXPECT_EQ(second.size(), first.size() + 1);
    const size_t flagsAt = 8 + 2 + 1 + 10 + 4 + 4;
    EXPECT_EQ(second[flagsAt], '\x01');

    Replay read;
    std::string error;
    ASSERT_TRUE(read.parse(second, &error)) << error;
    expectSame(waves, read);
    EXPECT_TRUE(read.wavesEnabled);
    EXPECT_EQ(read.serialise(), second);
    // The same reader, given the older file, forgets the flag of the file it read before.
    ASSERT_TRUE(read.parse(first, &error)) << error;
    expectSame(plain, read);
    EXPECT_FALSE(read.wavesEnabled);
    EXPECT_EQ(read.serialise(), first);

    // Version 2 without waves reads too (a flags byte of 0), and is written back as it was.
    std::string noFlags = second;
    noFlags[flagsAt] = '\0';
    ASSERT_TRUE(read.parse(noFlags, &error)) << error;
    EXPECT_FALSE(read.wavesEnabled);
    EXPECT_EQ(read.serialise(), noFlags);

    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } broken[] = {
        {"unknown flag", second.substr(0, flagsAt) + "\x02" + second.substr(flagsAt + 1),
         "unknown game flags"},
        {"cut at the flags", second.substr(0, flagsAt), "cut short in the header"},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(read.parse(c.bytes, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(read.wavesEnabled);
    }
}

TEST(ReplayTest, TheRecorderKeepsToTheFormatsLimits) {
    Replay replay;
    EXPECT_FALSE(replay.addKeyEvent(true, 40));  // no frame yet
    ASSERT_TRUE(replay.addFrame(16.0f));
    EXPECT_FALSE(replay.addKeyEvent(true, -1));
    EXPECT_FALSE(replay.addKeyEvent(true, Replay::scancodeLimit));
    for (uint32_t e = 0; e < Replay::maxEventsPerFrame; ++e) {
        ASSERT_TRUE(replay.addKeyEvent(e % 2 == 0, 79));
    }
    EXPECT_FALSE(replay.addKeyEvent(true, 79));
    EXPECT_EQ(replay.frames.back().eventCount, Replay::maxEventsPerFrame);
}

TEST(ReplayTest, BrokenFilesAreRefusedWithAReason) {
    const std::string good = sample().serialise();
    const size_t frameCountAt = 8 + 2 + 1 + 10 + 4 + 4;
    const size_t firstFrameAt = frameCountAt + 4;
    auto patched = [&good](size_t at, std::string bytes) {
        std::string out = good;
        out.replace(at, bytes.size(), bytes);
        return out;
    };
    auto le32 = [](uint32_t value) {
        std::string out(4, '\0');
        for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(value >> (8 * i));
        return out;
    };
    float nan = std::numeric_limits<float>::quiet_NaN();
    uint32_t nanBits;
    std::memcpy(&nanBits, &nan, 4);
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "bad magic"},
        {"another format", std::string("\x89PNG\r\n\x1a\n", 8) + good.substr(8), "bad magic"},
        {"newer version", patched(8, std::string("\x03\x00", 2)), "format version 3"},
        {"version 0", patched(8, std::string("\x00\x00", 2)), "format version 0"},
        {"cut in the header", good.substr(0, 15), "cut short in the header"},
        {"no program version", patched(10, std::string("\x00", 1)), "bad program version"},
        {"control bytes in the version", patched(11, "\x01"), "bad program version"},
        {"zero pace", patched(frameCountAt - 4, le32(0)), "bad pace"},
        {"NaN pace", patched(frameCountAt - 4, le32(nanBits)), "bad pace"},
        {"absurd frame count", patched(frameCountAt, le32(Replay::maxFrames + 1)),
         "absurd frame count"},
        {"more frames than bytes", patched(frameCountAt, le32(1000000)), "fewer frames"},
        {"cut in the first frame", good.substr(0, firstFrameAt + 7), "cut short"},
        {"cut in the last frame", good.substr(0, good.size() - 3), "cut short in frame 130"},
        {"negative frame time", patched(firstFrameAt, le32(0xBF800000u)),
         "bad frame time in frame 1"},
        {"NaN frame time", patched(firstFrameAt, le32(nanBits)), "bad frame time in frame 1"},
        {"too many events", patched(firstFrameAt + 4, "\x41"), "too many key events in frame 1"},
        {"bad event kind", patched(firstFrameAt + 5, "\x02"), "bad key event kind in frame 1"},
        {"bad scancode", patched(firstFrameAt + 6, std::string("\x00\x02", 2)), "bad scancode"},
        {"junk after the end", good + "junk", "junk after the last frame"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Replay replay = sample();
        std::string error;
        EXPECT_FALSE(replay.parse(c.bytes, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(replay.frames.empty());
        EXPECT_TRUE(replay.events.empty());
        EXPECT_TRUE(replay.checksums.empty());
    }
}

// Every byte of a recording cut off: refused at each length but the whole.
TEST(ReplayTest, EveryTruncationIsRefused) {
    const std::string good = sample().serialise();
    for (size_t length = 0; length < good.size(); ++length) {
        Replay replay;
        std::string error;
        ASSERT_FALSE(replay.parse(good.substr(0, length), &error)) << length;
        ASSERT_FALSE(error.empty());
    }
}

TEST(ReplayTest, TheChecksumSeesEveryPixelAndOnlyTheVisibleOnes) {
    uint32_t pixels[4 * 3] = {};
    const uint64_t blank = screenChecksum(pixels, 3, 3, 4);
    pixels[3] = 0xFFFFFFFF;  // the fourth column lies outside the 3 x 3 view
    EXPECT_EQ(screenChecksum(pixels, 3, 3, 4), blank);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            pixels[y * 4 + x] = 1;
            EXPECT_NE(screenChecksum(pixels, 3, 3, 4), blank) << x << "," << y;
            pixels[y * 4 + x] = 0;
        }
    }
    // Two pixels swapped change it too.
    pixels[0] = 1;
    const uint64_t first = screenChecksum(pixels, 3, 3, 4);
    pixels[0] = 0;
    pixels[1] = 1;
    EXPECT_NE(screenChecksum(pixels, 3, 3, 4), first);
}

// A file larger than the format allows is refused by its size before any of it is read: a
// sparse file just past the bound, whose reading would take the bound's 64 MiB of memory.
TEST(ReplayTest, AFileLargerThanTheBoundIsRefusedUnread) {
    ScratchFolder scratch;
    const std::string path = scratch.path("huge.replay");
    ASSERT_TRUE(writeBytes(path, sample().serialise()));
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(Replay::maxFileBytes) + 1), 0);
    rusage before;
    ASSERT_EQ(getrusage(RUSAGE_SELF, &before), 0);
    Replay replay;
    std::string error;
    EXPECT_FALSE(readReplayFile(path, &replay, &error));
    EXPECT_EQ(error, "Bad replay " + path + ": larger than " +
                         std::to_string(Replay::maxFileBytes) + " bytes");
    rusage after;
    ASSERT_EQ(getrusage(RUSAGE_SELF, &after), 0);
    constexpr long peakGrowthKiB = 8 * 1024;  // far below the 64 MiB a read would take
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, peakGrowthKiB);
}

}  // namespace
