/*
 * Renders a song ahead of time: it drives one Sequencer through a fixed float buffer, one run
 * after another, and turns each run into 16-bit samples with sampleOfLevel. songSampleCount finds
 * the length of the first pass with the same step-to-sample rule the Sequencer uses.
 */
#include "audio/render_song.h"

#include <algorithm>

#include "audio/sequencer.h"
#include "audio/song_sheet.h"

namespace {

// Rendered a buffer at a time, as the sound device asks for it.
constexpr int32_t bufferSamples = 512;

}  // namespace

int64_t songSampleCount(const SongSheet& song, int32_t sampleRate, int32_t tempoPercent) {
    return stepStartSample(song.steps(), sampleRate, song.stepsPerMinute, tempoPercent);
}

std::vector<int16_t> renderSong(const SongSheet& song, int32_t sampleRate, int32_t tempoPercent,
                                int64_t count) {
    // A zero or negative count gives an empty vector, so the loop never runs.
    std::vector<int16_t> samples(static_cast<size_t>(std::max<int64_t>(0, count)));
    Sequencer sequencer;
    sequencer.start(song, sampleRate, tempoPercent);
    float buffer[bufferSamples];
    for (size_t done = 0; done < samples.size();) {
        const int32_t run =
            static_cast<int32_t>(std::min<size_t>(bufferSamples, samples.size() - done));
        sequencer.render(buffer, run);
        std::transform(buffer, buffer + run, samples.begin() + static_cast<std::ptrdiff_t>(done),
                       sampleOfLevel);
        done += static_cast<size_t>(run);
    }
    return samples;
}
