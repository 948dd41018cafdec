// The music as the sound device's thread streams it, driven here buffer by buffer with no
// device: a cued song written alike to every channel at the music's volume, cued again only when
// its serial changes, a pause that holds it, a mute that lets it run on silently, and a jingle's
// follower starting on the very next sample.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/sound/music_stream.h"
#include "audio/render_song.h"
#include "audio/sequencer.h"
#include "audio/song_sheet.h"

namespace {

constexpr int32_t rate = 44100;
constexpr int32_t channels = 2;

MusicCue cueOf(uint16_t serial, Song song, int32_t tempo = 100) {
    return MusicCue{serial, true, song, static_cast<uint8_t>(tempo), false, song, 0};
}

// The stream's next frames, one channel; fails unless every channel carries the same sample.
std::vector<int16_t> take(MusicStream& stream, int32_t frames, int32_t buffer = 441) {
    std::vector<int16_t> interleaved(static_cast<size_t>(frames) * channels, int16_t{-1});
    for (int32_t done = 0; done < frames; done += buffer) {
        stream.fill(interleaved.data() + static_cast<size_t>(done) * channels,
                    std::min(buffer, frames - done), channels);
    }
    std::vector<int16_t> mono(static_cast<size_t>(frames));
    for (size_t i = 0; i < mono.size(); ++i) {
        mono[i] = interleaved[i * channels];
        EXPECT_EQ(interleaved[i * channels + 1], mono[i]) << "frame " << i;
    }
    return mono;
}

std::vector<int16_t> part(const std::vector<int16_t>& samples, size_t from, size_t count) {
    return std::vector<int16_t>(samples.begin() + static_cast<std::ptrdiff_t>(from),
                                samples.begin() + static_cast<std::ptrdiff_t>(from + count));
}

bool silent(const std::vector<int16_t>& samples) {
    for (int16_t sample : samples) {
        if (sample != 0) return false;
    }
    return true;
}

class MusicStreamTest : public testing::Test {
protected:
    MusicStream stream;
    // The title theme's first seconds as the sequencer makes them.
    const std::vector<int16_t> title = renderSong(songSheet(Song::TitleTheme), rate, 100, 4 * rate);

    void SetUp() override { stream.setRate(rate); }
};

TEST_F(MusicStreamTest, SilentUntilCuedThenTheSongOnEveryChannelAtTheMusicVolume) {
    EXPECT_TRUE(silent(take(stream, rate / 10)));
    stream.cue(cueOf(1, Song::TitleTheme));
    EXPECT_EQ(take(stream, rate), part(title, 0, rate));
    // Cued again with the same serial (every frame does): it plays on.
    stream.cue(cueOf(1, Song::TitleTheme));
    EXPECT_EQ(take(stream, rate / 2), part(title, rate, rate / 2));
    // Half the volume, half the level.
    stream.volume.store(50);
    const std::vector<int16_t> half = take(stream, rate / 2);
    for (size_t i = 0; i < half.size(); ++i) {
        const int16_t full = title[rate + rate / 2 + i];
        ASSERT_NEAR(half[i], full / 2.0, 1.0) << "frame " << i;
    }
    // A new serial starts the song again from the top; a silent cue stops it.
    stream.volume.store(PlayerOptions::volumeLimit);
    stream.cue(cueOf(2, Song::TitleTheme));
    EXPECT_EQ(take(stream, rate / 2), part(title, 0, rate / 2));
    stream.cue(MusicCue{3, false, Song::TitleTheme, 100, false, Song::TitleTheme, 0});
    EXPECT_TRUE(silent(take(stream, rate / 2)));
}

TEST_F(MusicStreamTest, APauseHoldsTheMusicWhereItIsAndAMuteLetsItRunOnUnheard) {
    stream.cue(cueOf(1, Song::TitleTheme));
    EXPECT_EQ(take(stream, rate / 2), part(title, 0, rate / 2));
    stream.paused.store(true);
    EXPECT_TRUE(silent(take(stream, rate)));
    stream.paused.store(false);
    EXPECT_EQ(take(stream, rate / 2), part(title, rate / 2, rate / 2)) << "not where it stopped";

    stream.muted.store(true);
    EXPECT_TRUE(silent(take(stream, rate)));
    stream.muted.store(false);
    EXPECT_EQ(take(stream, rate / 2), part(title, 2 * rate, rate / 2)) << "muted time was lost";
}

TEST_F(MusicStreamTest, AJinglesFollowerStartsOnTheSampleAfterItsLast) {
    // The flourish at its own tempo, then the play tune 10% quicker, joined sample for sample
    // whatever the buffers.
    const SongSheet& jingle = songSheet(Song::ExtraLife);
    const int64_t jingleEnd = songSampleCount(jingle, rate, 100);
    const std::vector<int16_t> flourish = renderSong(jingle, rate, 100, jingleEnd);
    const std::vector<int16_t> tune = renderSong(songSheet(Song::PlayTune), rate, 110, rate);
    for (int32_t buffer : {512, 1000, 4096}) {
        SCOPED_TRACE(buffer);
        stream.cue(MusicCue{static_cast<uint16_t>(buffer), true, Song::ExtraLife, 100, true,
                            Song::PlayTune, 110});
        const std::vector<int16_t> heard =
            take(stream, static_cast<int32_t>(jingleEnd) + rate, buffer);
        EXPECT_EQ(part(heard, 0, jingleEnd), flourish);
        EXPECT_EQ(part(heard, jingleEnd, rate), tune);
    }
}

}  // namespace
