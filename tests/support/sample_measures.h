// What the sound tests measure in rendered 16-bit samples: a hash that pins them bit for bit, and
// the peak of a stretch.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

// FNV-1a over the samples' bytes, low byte first: the same samples, the same hash, on any machine.
inline uint32_t fnv1a(const std::vector<int16_t>& samples) {
    uint32_t hash = 2166136261u;
    for (int16_t sample : samples) {
        const uint16_t bits = static_cast<uint16_t>(sample);
        for (int shift = 0; shift < 16; shift += 8) {
            hash = (hash ^ ((bits >> shift) & 0xFFu)) * 16777619u;
        }
    }
    return hash;
}

// The largest magnitude among the samples in [from, to).
inline int peakOf(const std::vector<int16_t>& samples, size_t from, size_t to) {
    int peak = 0;
    for (size_t i = from; i < to && i < samples.size(); ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    }
    return peak;
}
