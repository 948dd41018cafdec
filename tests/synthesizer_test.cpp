// The synthesiser: every effect's length, headroom, clean ending and exact samples, and the shape
// of single voices (pitch, slide, vibrato, envelope) measured from what they render.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "audio/effect_sheet.h"
#include "audio/render_effect.h"
#include "platform/random.h"
#include "tests/support/sample_measures.h"

namespace {

constexpr int32_t rate = 48000;
constexpr int fullScale = 32767;

// Upward zero crossings per second over [fromMs, toMs): the pitch of a periodic voice.
double crossingsPerSecond(const std::vector<int16_t>& samples, double fromMs, double toMs) {
    const size_t from = static_cast<size_t>(fromMs * rate / 1000.0);
    const size_t to = static_cast<size_t>(toMs * rate / 1000.0);
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) ++crossings;
    }
    return crossings * 1000.0 / (toMs - fromMs);
}

// A sheet of one voice: a steady 500 ms at the given pitch after a 10 ms attack.
EffectSheet oneVoice(Waveform waveform, float startHz, float endHz) {
    EffectSheet sheet{"test", 1, {}};
    sheet.voices[0] = Voice{waveform, 0, startHz, endHz, 0.5f, 0, 0, 10, 0, 1.0f, 500, 10, 0.5f};
    return sheet;
}

struct EffectCase {
    SoundEffect effect;
    int minMs;  // bounds on the length: short effects stay short, jingles stay jingles
    int maxMs;
    uint32_t checksum;  // of the samples at 48 kHz
};

const EffectCase effectCases[] = {
    {SoundEffect::PlayerShot, 80, 200, 3502709695u},
    {SoundEffect::AlienHit, 150, 400, 802976359u},
    {SoundEffect::AlienDive, 300, 800, 463514115u},
    {SoundEffect::AlienShot, 50, 150, 448183910u},
    {SoundEffect::ShipHit, 500, 1200, 234943557u},
    {SoundEffect::GameStart, 400, 1000, 1817461137u},
    {SoundEffect::GameOver, 1000, 2500, 1113561274u},
    {SoundEffect::ExtraLife, 300, 800, 4204656288u},
};

TEST(Synthesizer, EveryEffectHasItsLengthHeadroomACleanEndAndItsExactSamples) {
    ASSERT_EQ(std::size(effectCases), static_cast<size_t>(soundEffectCount));
    for (const EffectCase& c : effectCases) {
        const EffectSheet& sheet = effectSheet(c.effect);
        SCOPED_TRACE(sheet.name);
        const std::vector<int16_t> samples = renderEffect(sheet, rate);

        const double ms = samples.size() * 1000.0 / rate;
        EXPECT_EQ(samples.size(), static_cast<size_t>(effectSampleCount(sheet, rate)));
        EXPECT_NEAR(ms, sheet.lengthMs(), 0.2);
        EXPECT_GE(ms, c.minMs);
        EXPECT_LE(ms, c.maxMs);

        // Loud enough to hear, never clipped: the peak stays below 90% of full scale.
        const int peak = peakOf(samples, 0, samples.size());
        EXPECT_GT(peak, fullScale / 8);
        EXPECT_LT(peak, fullScale * 9 / 10);

        // The release fades out: the last 2 ms are near silence and the very last sample is 0.
        EXPECT_EQ(samples.back(), 0);
        EXPECT_LT(peakOf(samples, samples.size() - rate / 500, samples.size()), fullScale / 50);

        EXPECT_EQ(fnv1a(samples), c.checksum) << "the samples changed";
    }
}

TEST(Synthesizer, SameSheetSameSamplesAndTheGameSequenceUntouched) {
    seedRandom(5);
    const int expectedDraw = nextRandom();
    seedRandom(5);
    for (int e = 0; e < soundEffectCount; ++e) {
        const EffectSheet& sheet = effectSheet(static_cast<SoundEffect>(e));
        EXPECT_EQ(renderEffect(sheet, rate), renderEffect(sheet, rate)) << sheet.name;
    }
    EXPECT_EQ(nextRandom(), expectedDraw) << "the synthesiser drew from the game's generator";
}

TEST(Synthesizer, LengthFollowsTheDeviceRate) {
    for (int32_t deviceRate : {11025, 22050, 44100, 48000, 96000}) {
        for (int e = 0; e < soundEffectCount; ++e) {
            const EffectSheet& sheet = effectSheet(static_cast<SoundEffect>(e));
            const double expected = sheet.lengthMs() * deviceRate / 1000.0;
            const std::vector<int16_t> samples = renderEffect(sheet, deviceRate);
            EXPECT_GE(samples.size(), expected - 1) << sheet.name << " at " << deviceRate;
            EXPECT_LE(samples.size(), expected + 5) << sheet.name << " at " << deviceRate;
            EXPECT_EQ(samples.back(), 0) << sheet.name << " at " << deviceRate;
        }
    }
}

TEST(Synthesizer, PeriodicVoicesSoundAtTheirPitchAndSlideToTheEnd) {
    struct Case {
        Waveform waveform;
        float startHz;
        float endHz;
    };
    const Case cases[] = {
        {Waveform::Square, 440, 440},   {Waveform::Triangle, 440, 440},
        {Waveform::Sawtooth, 440, 440}, {Waveform::Square, 1600, 200},
        {Waveform::Triangle, 200, 800}, {Waveform::Sawtooth, 1000, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.waveform) << " " << c.startHz << " to " << c.endHz);
        const std::vector<int16_t> samples =
            renderEffect(oneVoice(c.waveform, c.startHz, c.endHz), rate);
        // The slide is exponential over the 520 ms: at 20 ms and at 500 ms the pitch has gone
        // 1/26 and 25/26 of the way in musical steps. Measured over 40 ms windows around them.
        const double early = c.startHz * std::pow(c.endHz / c.startHz, 40.0 / 520.0);
        const double late = c.startHz * std::pow(c.endHz / c.startHz, 480.0 / 520.0);
        EXPECT_NEAR(crossingsPerSecond(samples, 20, 60), early, early * 0.06 + 25);
        EXPECT_NEAR(crossingsPerSecond(samples, 460, 500), late, late * 0.06 + 25);
    }
}

TEST(Synthesizer, EnvelopeRisesHoldsAndFallsAndVibratoWobblesThePitch) {
    EffectSheet sheet{"test", 1, {}};
    // 20 ms attack, 40 ms decay to half, 100 ms hold, 40 ms release, at 80% of full scale.
    sheet.voices[0] =
        Voice{Waveform::Square, 30, 1000, 1000, 0.5f, 0, 0, 20, 40, 0.5f, 100, 40, 0.8f};
    const std::vector<int16_t> steady = renderEffect(sheet, rate);
    auto peakMs = [&](const std::vector<int16_t>& samples, double fromMs, double toMs) {
        return peakOf(samples, static_cast<size_t>(fromMs * rate / 1000),
                      static_cast<size_t>(toMs * rate / 1000));
    };
    // A band-limited square rings some 9% over its level next to each edge (Gibbs).
    const int top = static_cast<int>(0.8 * 1.09 * fullScale);
    EXPECT_EQ(peakMs(steady, 0, 30), 0) << "the delay is silent";
    EXPECT_LT(peakMs(steady, 30, 35), top / 3) << "the attack starts from silence";
    EXPECT_NEAR(peakMs(steady, 45, 55), top, top / 20) << "the attack reaches the peak";
    EXPECT_NEAR(peakMs(steady, 100, 190), top / 2, top / 50) << "the sustain holds half";
    EXPECT_LT(peakMs(steady, 220, 230), top / 8) << "the release falls away";

    // A 10 Hz vibrato of a semitone either side: the pitch measured over 25 ms windows swings
    // well beyond the steady voice's.
    sheet.voices[0].vibratoHz = 10;
    sheet.voices[0].vibratoCents = 100;
    const std::vector<int16_t> wobbling = renderEffect(sheet, rate);
    double lowest = 1e9, highest = 0;
    for (double ms = 90; ms < 190; ms += 25) {
        const double pitch = crossingsPerSecond(wobbling, ms, ms + 25);
        lowest = std::min(lowest, pitch);
        highest = std::max(highest, pitch);
    }
    EXPECT_GT(highest - lowest, 60) << "from " << lowest << " to " << highest << " Hz";
    EXPECT_LT(highest, 1000 * 1.07);
    EXPECT_GT(lowest, 1000 / 1.07);
}

TEST(Synthesizer, NoiseIsBroadAndCentredAndItsPitchSetsHowOftenItChanges) {
    auto changesPerSecond = [](const std::vector<int16_t>& samples) {
        int changes = 0;
        long long sum = 0;
        for (size_t i = 1; i < samples.size(); ++i) {
            if (samples[i] != samples[i - 1]) ++changes;
            sum += samples[i];
        }
        EXPECT_LT(std::abs(sum / static_cast<long long>(samples.size())), fullScale / 20);
        return changes * 1000.0 / 520.0;
    };
    // Within the steady hold a noise voice changes level once a period, and the envelope is flat.
    EffectSheet low = oneVoice(Waveform::Noise, 500, 500);
    EffectSheet high = oneVoice(Waveform::Noise, 8000, 8000);
    const std::vector<int16_t> lowSamples = renderEffect(low, rate);
    const std::vector<int16_t> highSamples = renderEffect(high, rate);
    const double lowRate = changesPerSecond(
        std::vector<int16_t>(lowSamples.begin() + rate / 50, lowSamples.begin() + rate / 2));
    const double highRate = changesPerSecond(
        std::vector<int16_t>(highSamples.begin() + rate / 50, highSamples.begin() + rate / 2));
    EXPECT_NEAR(lowRate, 500 * 480.0 / 520.0, 30);
    EXPECT_NEAR(highRate, 8000 * 480.0 / 520.0, 400);
}

}  // namespace
