// A song rendered whole into 16-bit samples, as a program that rendered its music ahead would
// do; the tests and the benchmark use it, the program streams (see app/sound/sound_player.h).
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

struct SongSheet;

// A level (1 is full scale) as a 16-bit sample, clamped to full scale.
inline int16_t sampleOfLevel(float level) {
    constexpr float fullScale = 32767.0f;
    return static_cast<int16_t>(std::lrint((level < -1.0f  ? -1.0f
                                            : level > 1.0f ? 1.0f
                                                           : level) *
                                           fullScale));
}

// The samples of the song's first pass at the rate and tempo (see Sequencer): to its loop's end,
// or to its end.
int64_t songSampleCount(const SongSheet& song, int32_t sampleRate, int32_t tempoPercent);

// The first count samples of the song (a looping one goes round its loop), mono.
std::vector<int16_t> renderSong(const SongSheet& song, int32_t sampleRate, int32_t tempoPercent,
                                int64_t count);
