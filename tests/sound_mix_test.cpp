// The mix both front ends play: the master stage (no constant offset, nothing at full scale
// however loud the pile-up, untouched below its threshold), the voices (at most two copies of one
// effect, the oldest making way), every effect and a bar of each song through it without DC or a
// click at its ends, and the loudness of the title, of play and of the effects alone against the
// targets in the README (EBU R128, measured with libebur128).
#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/effect_sheet.h"
#include "audio/render_song.h"
#include "audio/sequencer.h"
#include "audio/song_sheet.h"
#include "audio/sound_mix.h"

namespace {

constexpr int32_t rate = 48000;
constexpr int32_t block = 480;
// Full scale as the device has it: a 16-bit sample of 32767 or beyond.
constexpr float fullScale = 32766.5f / 32767.0f;
constexpr double dcLimit = 0.001;  // of full scale
// The README's targets ("Levels"), and how far a measurement may stray from them.
constexpr double titleTargetLufs = -18.0;
constexpr double playTargetLufs = -18.0;
constexpr double effectsTargetLufs = -17.2;
constexpr double playTuneTargetLufs = -26.0;
constexpr double allowedLu = 1.0;

double meanOf(const std::vector<float>& levels) {
    double sum = 0.0;
    for (float level : levels) sum += level;
    return levels.empty() ? 0.0 : sum / static_cast<double>(levels.size());
}

float peakOf(const std::vector<float>& levels) {
    float peak = 0.0f;
    for (float level : levels) peak = std::max(peak, std::fabs(level));
    return peak;
}

// As the player hears it: the mono mix on both speakers, which R128 counts as two channels.
double lufsOf(const std::vector<float>& levels) {
    ebur128_state* meter = ebur128_init(1, rate, EBUR128_MODE_I);
    ebur128_set_channel(meter, 0, EBUR128_DUAL_MONO);
    ebur128_add_frames_float(meter, levels.data(), levels.size());
    double lufs = -HUGE_VAL;
    ebur128_loudness_global(meter, &lufs);
    ebur128_destroy(&meter);
    return lufs;
}

struct Cue {
    double atSeconds;
    SoundEffect effect;
};

// Busy play as the listening test plays it (firing without pause: some 45 shots and 40 aliens
// hit a minute), four seconds over and over: three shots, three aliens hit, three alien shots,
// a dive, and a ship lost every twelve seconds.
std::vector<Cue> busyPlay(double seconds) {
    std::vector<Cue> cues;
    for (double t = 0.0; t < seconds; t += 4.0) {
        for (double at : {0.0, 1.3, 2.6}) cues.push_back({t + at, SoundEffect::PlayerShot});
        for (double at : {1.0, 2.3, 3.6}) cues.push_back({t + at, SoundEffect::AlienHit});
        for (double at : {0.7, 1.9, 3.1}) cues.push_back({t + at, SoundEffect::AlienShot});
        cues.push_back({t + 1.0, SoundEffect::AlienDive});
        if (static_cast<int>(t) % 12 == 8) cues.push_back({t + 3.5, SoundEffect::ShipHit});
    }
    return cues;
}

// `seconds` of the mix: the song (or none) under the cued effects, a device buffer at a time.
std::vector<float> mixed(const Song* song, const std::vector<Cue>& cues, double seconds) {
    SoundMix mix;
    mix.start(rate);
    Sequencer sequencer;
    if (song != nullptr) sequencer.start(songSheet(*song), rate, Sequencer::writtenTempo);
    std::vector<float> out(static_cast<size_t>(seconds * rate) / block * block);
    float music[block];
    for (size_t done = 0; done < out.size(); done += block) {
        for (const Cue& cue : cues) {
            const auto at = static_cast<size_t>(cue.atSeconds * rate);
            if (at >= done && at < done + block) mix.play(cue.effect);
        }
        sequencer.render(music, block);
        mix.mix(song != nullptr ? music : nullptr, out.data() + done, block);
    }
    return out;
}

TEST(MasterStage, TakesOutAConstantOffsetAndNeverReachesFullScale) {
    MasterStage master;
    master.setRate(rate);
    // A second of a loud tone sitting a tenth of full scale up: the offset is gone within a
    // fraction of a second, the tone is not.
    std::vector<float> levels(rate);
    for (int32_t i = 0; i < rate; ++i) {
        levels[i] = 0.1f + 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * i / rate));
    }
    master.process(levels.data(), rate);
    const std::vector<float> late(levels.begin() + rate / 2, levels.end());
    EXPECT_LT(std::fabs(meanOf(late)), dcLimit);
    EXPECT_NEAR(peakOf(late), 0.5f, 0.02f);

    // Whatever comes in, up to ten times full scale, comes out under it, continuous and rising.
    float before = MasterStage::limit(0.0f);
    for (float in = 0.0f; in <= 10.0f; in += 0.001f) {
        const float out = MasterStage::limit(in);
        EXPECT_LT(out, fullScale) << in;
        EXPECT_EQ(MasterStage::limit(-in), -out);
        EXPECT_GE(out, before);
        EXPECT_LT(out - before, 0.0011f) << "a jump at " << in;
        if (in <= MasterStage::threshold) {
            EXPECT_EQ(out, in) << "untouched below the threshold";
        }
        before = out;
    }
}

TEST(SoundMix, AtMostTwoCopiesOfAnEffectTheOldestMakingWayAndEveryVoiceBusyGivesTheLongest) {
    SoundMix mix;
    mix.start(rate);
    for (int i = 0; i < 3; ++i) mix.play(SoundEffect::ShipHit);
    EXPECT_EQ(mix.copiesPlaying(SoundEffect::ShipHit), 2);
    for (const SoundMix::Playing& voice : mix.voices) {
        if (voice.effect != SoundMix::silent) {
            EXPECT_GE(voice.startedAt, 2u) << "the first made way";
        }
    }
    const SoundEffect longOnes[] = {SoundEffect::GameOver, SoundEffect::GameStart,
                                    SoundEffect::AlienDive};
    for (int round = 0; round < 2; ++round) {
        for (SoundEffect effect : longOnes) mix.play(effect);
    }
    EXPECT_EQ(mix.voicesPlaying(), SoundMix::voiceCount);
    mix.play(SoundEffect::PlayerShot);
    EXPECT_EQ(mix.copiesPlaying(SoundEffect::PlayerShot), 1);
    EXPECT_EQ(mix.copiesPlaying(SoundEffect::ShipHit), 1) << "the oldest voice made way";
    mix.stopEffects();
    EXPECT_EQ(mix.voicesPlaying(), 0);
}

TEST(SoundMix, EveryEffectAndABarOfEverySongHaveNoOffsetAndNoClickAtTheirEnds) {
    // A click is a step: the first and last levels of a sound stand near silence, and after it
    // the master's memory fades without a jump.
    constexpr float quiet = 0.01f;
    for (int e = 0; e < soundEffectCount; ++e) {
        const SoundEffect effect = static_cast<SoundEffect>(e);
        SCOPED_TRACE(effectSheet(effect).name);
        SoundMix mix;
        mix.start(rate);
        const size_t length = mix.effects[e].size();
        const std::vector<float> out = mixed(nullptr, {{0.0, effect}}, length / double(rate) + 0.3);
        EXPECT_LT(std::fabs(out.front()), quiet);
        EXPECT_LT(std::fabs(out[length - 1]), quiet);
        float largestStepAfter = 0.0f;
        for (size_t i = length; i < out.size(); ++i) {
            largestStepAfter = std::max(largestStepAfter, std::fabs(out[i] - out[i - 1]));
        }
        EXPECT_LT(largestStepAfter, 0.001f);
        EXPECT_EQ(out.back(), 0.0f) << "falls to true silence";
        const std::vector<float> sounding(out.begin(), out.begin() + length);
        EXPECT_LT(std::fabs(meanOf(sounding)), dcLimit);
    }
    for (int s = 0; s < songCount; ++s) {
        const Song song = static_cast<Song>(s);
        const SongSheet& sheet = songSheet(song);
        SCOPED_TRACE(sheet.name);
        // The first bar that every track plays: past the title's lead-in.
        const int32_t barSteps = 4 * SongSheet::stepsPerBeat;
        const int32_t fromStep = sheet.loops() ? sheet.loopFromStep : 0;
        const int64_t from = stepStartSample(fromStep, rate, sheet.stepsPerMinute, 100);
        const int64_t to = stepStartSample(std::min(fromStep + barSteps, sheet.steps()), rate,
                                           sheet.stepsPerMinute, 100);
        const int64_t end = songSampleCount(sheet, rate, 100);
        const std::vector<float> out =
            mixed(&song, {}, static_cast<double>(std::max(to, end)) / rate + 0.5);
        const std::vector<float> bar(out.begin() + from, out.begin() + to);
        EXPECT_LT(std::fabs(meanOf(bar)), dcLimit);
        EXPECT_LT(std::fabs(out.front()), quiet) << "starts from silence";
        if (!sheet.loops()) {
            EXPECT_LT(std::fabs(out[end - 1]), quiet) << "ends in silence";
        }
    }
}

TEST(SoundMix, TheTitlePlayAndTheEffectsSitAtTheirLoudnessAndNothingReachesFullScale) {
    const Song title = Song::TitleTheme;
    const Song play = Song::PlayTune;
    const std::vector<Cue> cues = busyPlay(28.0);
    const std::vector<float> titleMix = mixed(&title, {}, 40.0);
    const std::vector<float> playMix = mixed(&play, cues, 28.0);
    const std::vector<float> effectsMix = mixed(nullptr, cues, 28.0);
    const std::vector<float> tuneMix = mixed(&play, {}, 28.0);
    EXPECT_NEAR(lufsOf(titleMix), titleTargetLufs, allowedLu);
    EXPECT_NEAR(lufsOf(playMix), playTargetLufs, allowedLu);
    EXPECT_NEAR(lufsOf(effectsMix), effectsTargetLufs, allowedLu);
    EXPECT_NEAR(lufsOf(tuneMix), playTuneTargetLufs, allowedLu);
    for (const std::vector<float>* mix : {&titleMix, &playMix, &effectsMix, &tuneMix}) {
        EXPECT_LT(peakOf(*mix), fullScale);
    }

    // The worst pile-up: every voice busy with the loudest effects at once over the loudest
    // song, all at full volume, squeezed and never clipped.
    std::vector<Cue> pileUp;
    for (int i = 0; i < SoundMix::voiceCount / 2; ++i) {
        for (SoundEffect effect : {SoundEffect::ShipHit, SoundEffect::AlienHit}) {
            pileUp.push_back({0.001 * i, effect});
        }
    }
    EXPECT_LT(peakOf(mixed(&title, pileUp, 3.0)), fullScale);
}

}  // namespace
