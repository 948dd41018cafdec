// The sequencer and the songs' table: notes start on exact samples at any rate and tempo, a
// stream asked for in buffers of any size is the same stream, every song has its length, loops
// back without a click, stays quiet enough for the loudest effect to play over it unclipped, and
// keeps its exact samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "audio/effect_sheet.h"
#include "audio/render_effect.h"
#include "audio/render_song.h"
#include "audio/sequencer.h"
#include "audio/song_sheet.h"
#include "platform/random.h"
#include "tests/support/sample_measures.h"

namespace {

constexpr int32_t rate = 48000;
constexpr int fullScale = 32767;

// The largest step between neighbouring samples in [from, to).
int largestStep(const std::vector<int16_t>& samples, size_t from, size_t to) {
    int largest = 0;
    for (size_t i = from + 1; i < to && i < samples.size(); ++i) {
        largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
    }
    return largest;
}

TEST(Sequencer, NotesStartOnExactSamplesAtAnyRateAndTempo) {
    // The sample at which a note on a step starts: steps × the step's samples, rounded down once.
    const struct {
        int32_t rate;
        int32_t stepsPerMinute;
        int32_t tempo;
        int64_t step;
        int64_t sample;
    } cases[] = {
        {48000, 480, 100, 1, 6000},   {48000, 480, 100, 16, 96000},
        {44100, 480, 100, 1, 5512},   {44100, 480, 100, 3, 16537},
        {44100, 560, 100, 1, 4725},   {48000, 560, 100, 3, 15428},
        {48000, 560, 105, 16, 78367}, {48000, 560, 140, 16, 58775},
        {22050, 600, 100, 1, 2205},   {96000, 720, 100, 8, 64000},
        {44100, 560, 115, 7, 28760},  {48000, 560, 105, 1000000, 4897959183},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stepStartSample(c.step, c.rate, c.stepsPerMinute, c.tempo), c.sample)
            << c.rate << " Hz, " << c.stepsPerMinute << " steps a minute at " << c.tempo
            << "%, step " << c.step;
    }

    // What the sequencer plays keeps to it: notes of 1 to 5 steps, after rests and after each
    // other, onto which a square sounds at once (no attack; its band-limited edge starts from
    // its middle, so by the note's second sample) and falls silent on the note's last sample,
    // not sooner than the two before.
    const Note notes[] = {{Note::rest, 2}, {69, 1},         {Note::rest, 1}, {69, 2},
                          {76, 3},         {Note::rest, 2}, {57, 5},         {64, 1},
                          {Note::rest, 1}, {69, 4},         {Note::rest, 2}};
    const Phrase phrase{notes, static_cast<int32_t>(std::size(notes))};
    SongSheet sheet{"timing", 560, SongSheet::noLoop, 1, {}};
    sheet.tracks[0] = SongTrack{{Waveform::Square, 0.5f, 0, 0, 0, 0, 1.0f, 1, 0.5f}, &phrase, 1};
    for (int32_t deviceRate : {22050, 44100, 48000}) {
        for (int32_t tempo : {100, 105, 115, 140}) {
            SCOPED_TRACE(testing::Message() << deviceRate << " Hz at " << tempo << "%");
            const std::vector<int16_t> samples =
                renderSong(sheet, deviceRate, tempo, songSampleCount(sheet, deviceRate, tempo));
            int64_t step = 0;
            for (const Note& note : notes) {
                const int64_t from = stepStartSample(step, deviceRate, 560, tempo);
                const int64_t to = stepStartSample(step + note.steps, deviceRate, 560, tempo);
                step += note.steps;
                if (note.pitch == Note::rest) {
                    EXPECT_EQ(peakOf(samples, from, to), 0) << "a rest at step " << step;
                } else {
                    EXPECT_NE(peakOf(samples, from, from + 2), 0)
                        << "the note at sample " << from << " is late";
                    EXPECT_EQ(samples[from - 1], 0) << "the note at sample " << from << " is early";
                    EXPECT_EQ(samples[to - 1], 0) << "the note ending at " << to << " runs on";
                    EXPECT_NE(peakOf(samples, to - 3, to - 1), 0)
                        << "the note ending at " << to << " ends early";
                }
            }
        }
    }
}

TEST(Sequencer, AStreamAskedForInBuffersOfAnySizeIsTheSameStream) {
    // The sound device asks for what its buffer holds; notes and loops fall across buffers.
    for (int s = 0; s < songCount; ++s) {
        const SongSheet& sheet = songSheet(static_cast<Song>(s));
        SCOPED_TRACE(sheet.name);
        const int64_t count = songSampleCount(sheet, rate, 100) + rate;
        const std::vector<int16_t> whole = renderSong(sheet, rate, 100, count);
        for (int32_t buffer : {1, 37, 441, 4096}) {
            Sequencer sequencer;
            sequencer.start(sheet, rate, 100);
            std::vector<float> levels(static_cast<size_t>(count));
            for (int64_t done = 0; done < count; done += buffer) {
                sequencer.render(levels.data() + done,
                                 static_cast<int32_t>(std::min<int64_t>(buffer, count - done)));
            }
            std::vector<int16_t> streamed(levels.size());
            std::transform(levels.begin(), levels.end(), streamed.begin(), sampleOfLevel);
            EXPECT_TRUE(streamed == whole) << "in buffers of " << buffer;
            EXPECT_EQ(sequencer.position(), count);
            EXPECT_EQ(sequencer.playing(), sheet.loops()) << "a song that ends has ended";
        }
    }
}

struct SongCase {
    Song song;
    bool loops;
    double minSeconds;  // bounds on the loop of a song that loops, else on the whole song
    double maxSeconds;
    uint32_t checksum;  // of the first pass at 48 kHz and the written tempo
};

const SongCase songCases[] = {
    {Song::TitleTheme, true, 20, 40, 2155086992u},   {Song::PlayTune, true, 20, 40, 3971859878u},
    {Song::GameOver, false, 1.5, 4, 3827538113u},    {Song::WaveCleared, false, 1, 3, 359595661u},
    {Song::ExtraLife, false, 0.4, 1.5, 3084763727u},
};

TEST(Songs, EverySongIsWellWrittenHasItsLengthHeadroomAndItsExactSamples) {
    ASSERT_EQ(std::size(songCases), static_cast<size_t>(songCount));
    for (const SongCase& c : songCases) {
        const SongSheet& sheet = songSheet(c.song);
        SCOPED_TRACE(sheet.name);
        // As written: every track as long as the song, every note a step or more and in range,
        // every instrument rising from silence and falling back to it, and the loop point on a
        // note's start in every track.
        ASSERT_GE(sheet.trackCount, 1);
        ASSERT_LE(sheet.trackCount, SongSheet::maxTracks);
        EXPECT_EQ(sheet.loops(), c.loops);
        for (int t = 0; t < sheet.trackCount; ++t) {
            const SongTrack& track = sheet.tracks[t];
            EXPECT_EQ(track.steps(), sheet.steps()) << "track " << t;
            EXPECT_GT(track.instrument.attackMs, 0.0f) << "track " << t << " starts with a click";
            EXPECT_GT(track.instrument.releaseMs, 0.0f) << "track " << t << " ends with a click";
            int32_t step = 0;
            bool loopOnANote = false;
            for (int32_t p = 0; p < track.phraseCount; ++p) {
                for (int32_t n = 0; n < track.phrases[p].count; ++n) {
                    const Note& note = track.phrases[p].notes[n];
                    loopOnANote = loopOnANote || step == sheet.loopFromStep;
                    EXPECT_GE(note.steps, 1) << "track " << t << ", step " << step;
                    EXPECT_GE(note.pitch, Note::rest) << "track " << t << ", step " << step;
                    step += note.steps;
                }
            }
            if (sheet.loops()) {
                EXPECT_TRUE(loopOnANote) << "track " << t;
            }
        }

        const int64_t count = songSampleCount(sheet, rate, 100);
        const int64_t loopStart =
            sheet.loops() ? stepStartSample(sheet.loopFromStep, rate, sheet.stepsPerMinute, 100)
                          : 0;
        const double seconds = static_cast<double>(count - loopStart) / rate;
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);

        // A second past the first pass: round the loop again, or silence after the end.
        const std::vector<int16_t> samples = renderSong(sheet, rate, 100, count + rate);
        const std::vector<int16_t> firstPass(samples.begin(), samples.begin() + count);
        const int peak = peakOf(samples, 0, samples.size());
        EXPECT_GT(peak, fullScale / 25) << "too quiet to hear";
        // Alone it stays under full scale; against the effects it is set by its loudness, and
        // the master stage keeps the two together unclipped (sound_mix_test.cpp).
        EXPECT_LT(peak, fullScale * 9 / 10) << "clips on its own";
        if (!sheet.loops()) {
            EXPECT_EQ(samples[count - 1], 0) << "ends with a click";
            EXPECT_EQ(peakOf(samples, count, samples.size()), 0) << "sounds after its end";
        }
        EXPECT_EQ(fnv1a(firstPass), c.checksum) << "the samples changed";
    }
}

TEST(Songs, ALoopedSongJoinsWithoutAClick) {
    // Round the loop: the step from the loop's last sample to the loop point's first is no larger
    // than any step inside the loop, and both sides of the join are quiet.
    for (const SongCase& c : songCases) {
        const SongSheet& sheet = songSheet(c.song);
        if (!sheet.loops()) continue;
        SCOPED_TRACE(sheet.name);
        const int64_t end = songSampleCount(sheet, rate, 100);
        const int64_t loopStart =
            stepStartSample(sheet.loopFromStep, rate, sheet.stepsPerMinute, 100);
        const std::vector<int16_t> samples = renderSong(sheet, rate, 100, end + rate);
        const int join = std::abs(samples[end] - samples[end - 1]);
        EXPECT_LE(join, largestStep(samples, loopStart, end));
        EXPECT_LE(join, fullScale / 200);
        EXPECT_LE(std::abs(samples[end - 1]), fullScale / 200);
        // The loop goes on from its point: the first note sounds again at once.
        EXPECT_GT(peakOf(samples, end, end + rate / 10), fullScale / 100);
    }
}

TEST(Songs, SameSheetSameSamplesAndTheGameSequenceUntouched) {
    seedRandom(9);
    const int expectedDraw = nextRandom();
    seedRandom(9);
    for (int s = 0; s < songCount; ++s) {
        const SongSheet& sheet = songSheet(static_cast<Song>(s));
        const int64_t count = songSampleCount(sheet, rate, 100);
        EXPECT_EQ(renderSong(sheet, rate, 100, count), renderSong(sheet, rate, 100, count))
            << sheet.name;
    }
    EXPECT_EQ(nextRandom(), expectedDraw) << "the sequencer drew from the game's generator";
}

}  // namespace
