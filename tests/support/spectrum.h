// Spectrum: the power spectrum of a run of samples, measured as an analyser does (a
// Blackman-Harris window, whose side lobes lie some 92 dB down, then a radix-2 FFT written here),
// and what the sound tests read from it: how far a periodic wave's energy away from its harmonics
// lies under its fundamental, where partials folded back from above half the rate would show.
#pragma once

#include <cstdint>
#include <vector>

class Spectrum {
public:
    int32_t sampleRate;
    // The power of each bin from 0 Hz to half the rate; the bins are sampleRate / size wide,
    // size being the samples measured (a power of two).
    std::vector<double> power;

    // Measures the first power-of-two samples of `samples` (at least 2).
    Spectrum(const std::vector<double>& samples, int32_t sampleRate);

    double binHz() const;
    // The power of the bins within `halfWidth` bins of `hz`.
    double powerAround(double hz, int32_t halfWidth) const;
    // The power away from every harmonic of `fundamentalHz` (and from 0 Hz), against the power of
    // the fundamental, in decibels: negative, the lower the cleaner.
    double inharmonicDb(double fundamentalHz) const;
};
