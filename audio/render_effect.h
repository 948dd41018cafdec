// Turns an effect's sheet into mono 16-bit samples at a given rate, once at start-up. The same
// sheet and rate always give the same samples, bit for bit.
#pragma once

#include <cstdint>
#include <vector>

struct EffectSheet;

// How many samples the effect lasts at the rate: its length, rounded up.
int32_t effectSampleCount(const EffectSheet& sheet, int32_t sampleRate);

// The voices rendered and mixed. Every voice ends its release at silence, so the last sample
// is 0 and the effect ends without a click. sampleRate must be positive.
std::vector<int16_t> renderEffect(const EffectSheet& sheet, int32_t sampleRate);
