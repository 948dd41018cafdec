// The synthesiser's start-up work: every effect rendered at 48 kHz, as the program does once
// before the first frame, against a plain copy of the same samples measured in the same run.
// And the music: every song's first pass streamed a device buffer at a time, as the sound
// device's thread plays it. The closing table gives the effects' render time against its goal of
// 10 ms, the music's share of a core against its goal of 1%, and what rendering the music ahead
// would hold in memory instead.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "audio/effect_sheet.h"
#include "audio/render_effect.h"
#include "audio/render_song.h"
#include "audio/sequencer.h"
#include "audio/song_sheet.h"
#include "audio/sound_mix.h"
#include "bench/ratio_reporter.h"
#include "session/run/music_director.h"

namespace {

constexpr int32_t deviceRate = 48000;
constexpr double startUpGoalMs = 10.0;
constexpr double musicGoalPercent = 1.0;
// What the program asks of the device: stereo, 512 frames a buffer.
constexpr int32_t deviceChannels = 2;
constexpr int32_t bufferFrames = 512;

int64_t allEffectBytes() {
    int64_t bytes = 0;
    for (int e = 0; e < soundEffectCount; ++e) {
        bytes += effectSampleCount(effectSheet(static_cast<SoundEffect>(e)), deviceRate) *
                 static_cast<int64_t>(sizeof(int16_t));
    }
    return bytes;
}

void BM_RenderAllEffects(benchmark::State& state) {
    for (auto _ : state) {
        for (int e = 0; e < soundEffectCount; ++e) {
            std::vector<int16_t> samples =
                renderEffect(effectSheet(static_cast<SoundEffect>(e)), deviceRate);
            benchmark::DoNotOptimize(samples.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * allEffectBytes());
}
BENCHMARK(BM_RenderAllEffects)->Unit(benchmark::kMicrosecond);

// The same bytes copied into fresh buffers: what having the samples ready would cost.
void BM_CopyAllEffects(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(allEffectBytes());
    std::vector<int16_t> source(bytes / sizeof(int16_t), 1234);
    for (auto _ : state) {
        std::vector<int16_t> copy(source.size());
        std::memcpy(copy.data(), source.data(), bytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_CopyAllEffects)->Unit(benchmark::kMicrosecond);

int64_t allSongSamples() {
    int64_t samples = 0;
    for (int s = 0; s < songCount; ++s) {
        samples += songSampleCount(songSheet(static_cast<Song>(s)), deviceRate, 100);
    }
    return samples;
}

// Every song's first pass, a buffer at a time, each buffer made 16-bit stereo as the device's
// thread does.
void BM_StreamEverySong(benchmark::State& state) {
    float levels[bufferFrames];
    int16_t stream[bufferFrames * deviceChannels];
    Sequencer sequencer;
    for (auto _ : state) {
        for (int s = 0; s < songCount; ++s) {
            const SongSheet& sheet = songSheet(static_cast<Song>(s));
            sequencer.start(sheet, deviceRate, 100);
            for (int64_t left = songSampleCount(sheet, deviceRate, 100); left > 0;
                 left -= bufferFrames) {
                sequencer.render(levels, bufferFrames);
                for (int32_t i = 0; i < bufferFrames; ++i) {
                    const int16_t sample = sampleOfLevel(levels[i]);
                    for (int32_t c = 0; c < deviceChannels; ++c) {
                        stream[i * deviceChannels + c] = sample;
                    }
                }
                benchmark::DoNotOptimize(stream);
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * allSongSamples() * deviceChannels *
                            static_cast<int64_t>(sizeof(int16_t)));
}
BENCHMARK(BM_StreamEverySong)->Unit(benchmark::kMillisecond);

constexpr double mixSeconds = 20.0;

// The whole mix as the device's thread makes it in busy play: the play tune, an effect started
// every tenth of a second (so that the voices stay full), through the master stage, made 16-bit
// stereo.
void BM_MixBusyPlay(benchmark::State& state) {
    float music[bufferFrames];
    float levels[bufferFrames];
    int16_t stream[bufferFrames * deviceChannels];
    SoundMix mix;
    mix.start(deviceRate);
    Sequencer sequencer;
    const int64_t buffers = static_cast<int64_t>(mixSeconds * deviceRate) / bufferFrames;
    for (auto _ : state) {
        sequencer.start(songSheet(Song::PlayTune), deviceRate, 100);
        for (int64_t b = 0; b < buffers; ++b) {
            if (b % 9 == 0) mix.play(static_cast<SoundEffect>(b / 9 % soundEffectCount));
            sequencer.render(music, bufferFrames);
            mix.mix(music, levels, bufferFrames);
            for (int32_t i = 0; i < bufferFrames; ++i) {
                const int16_t sample = sampleOfLevel(levels[i]);
                for (int32_t c = 0; c < deviceChannels; ++c)
                    stream[i * deviceChannels + c] = sample;
            }
            benchmark::DoNotOptimize(stream);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MixBusyPlay)->Unit(benchmark::kMillisecond);

// What rendering the music ahead would hold: every song's first pass in 16-bit stereo, and the
// play tune once more for each quicker wave's tempo, up to the fastest.
double megabytesRenderedAhead() {
    int64_t samples = allSongSamples();
    const SongSheet& play = songSheet(Song::PlayTune);
    for (int32_t wave = 2; playTempoPercent(wave) > playTempoPercent(wave - 1); ++wave) {
        samples += songSampleCount(play, deviceRate, playTempoPercent(wave));
    }
    return static_cast<double>(samples * deviceChannels * sizeof(int16_t)) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios({{"BM_RenderAllEffects", "BM_CopyAllEffects", 0}});
    const auto render = reporter.times.find("BM_RenderAllEffects");
    if (render != reporter.times.end()) {
        const double ms = render->second / 1000.0;  // reported in microseconds
        std::printf("\nevery effect at %d Hz: %.2f ms (goal under %.0f ms: %s)\n", deviceRate, ms,
                    startUpGoalMs, ms < startUpGoalMs ? "met" : "MISSED");
    }
    const auto stream = reporter.cpuTimes.find("BM_StreamEverySong");
    if (stream != reporter.cpuTimes.end()) {
        const double ms = stream->second;  // reported in milliseconds
        const double musicSeconds = static_cast<double>(allSongSamples()) / deviceRate;
        const double share = ms / (musicSeconds * 10.0);  // percent of a core
        std::printf(
            "every song streamed at %d Hz: %.1f ms of processor for %.1f s of music, %.3f%%"
            " of a core (goal under %.0f%%: %s); one %d-frame buffer: %.1f us\n",
            deviceRate, ms, musicSeconds, share, musicGoalPercent,
            share < musicGoalPercent ? "met" : "MISSED", bufferFrames,
            ms * 1000.0 * bufferFrames / (musicSeconds * deviceRate));
        std::printf("rendered ahead instead: %.1f MB held and %.0f ms before the first frame\n",
                    megabytesRenderedAhead(),
                    ms * megabytesRenderedAhead() * 1024.0 * 1024.0 /
                        (static_cast<double>(allSongSamples()) * deviceChannels * sizeof(int16_t)));
    }
    const auto busy = reporter.cpuTimes.find("BM_MixBusyPlay");
    if (busy != reporter.cpuTimes.end()) {
        const double share = busy->second / (mixSeconds * 10.0);  // ms over seconds, in percent
        std::printf(
            "the whole mix in busy play (tune, 8 voices, master): %.1f ms of processor for "
            "%.0f s, %.3f%% of a core (goal under %.0f%%: %s)\n",
            busy->second, mixSeconds, share, musicGoalPercent,
            share < musicGoalPercent ? "met" : "MISSED");
    }
    benchmark::Shutdown();
    return 0;
}
