// The oscillators' shapes without aliasing: each waveform with edges or corners, at notes up to
// 4 kHz, keeps the energy between its harmonics at least 50 dB under its fundamental, where the
// naive shapes fold their partials back well above that; and it still has its harmonics.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/wave_tables.h"
#include "tests/support/spectrum.h"

namespace {

constexpr int32_t rate = 48000;
constexpr int32_t measuredSamples = 1 << 15;
constexpr double cleanDb = -50.0;

// A steady wave, `count` samples of it.
template <Waveform shape>
std::vector<double> steady(double hz, double dutyCycle, bool bandLimited) {
    std::vector<double> samples(measuredSamples);
    const double increment = hz / rate;
    const WaveTables& tables = waveTables();
    const int32_t level = tables.levelFor(increment, 0);
    double phase = 0.0;
    for (double& sample : samples) {
        if (bandLimited) {
            sample = tables.wave<shape>(level, phase, static_cast<float>(dutyCycle));
        } else if constexpr (shape == Waveform::Square) {
            sample = phase < dutyCycle ? 1.0 : -1.0;
        } else if constexpr (shape == Waveform::Sawtooth) {
            sample = 2.0 * phase - 1.0;
        } else {
            sample = 4.0 * std::fabs(phase - 0.5) - 1.0;
        }
        phase += increment;
        phase -= std::floor(phase);
    }
    return samples;
}

struct Shape {
    const char* name;
    std::vector<double> (*make)(double hz, double dutyCycle, bool bandLimited);
    double dutyCycle;
};

const Shape shapes[] = {
    {"square", steady<Waveform::Square>, 0.5},      {"pulse 1/4", steady<Waveform::Square>, 0.25},
    {"pulse 1/8", steady<Waveform::Square>, 0.125}, {"saw", steady<Waveform::Sawtooth>, 0.5},
    {"triangle", steady<Waveform::Triangle>, 0.5},
};

// Equal-tempered notes from A2 to B7, none dividing the rate, so that folded partials fall
// between the harmonics.
const double notes[] = {110.0, 261.63, 440.0, 987.77, 1760.0, 2637.02, 3520.0, 3951.07};

TEST(BandLimitedWave, EveryShapeUpTo4kHzKeepsTheEnergyBetweenItsHarmonics50dBDown) {
    for (const Shape& shape : shapes) {
        for (double hz : notes) {
            const double clean =
                Spectrum(shape.make(hz, shape.dutyCycle, true), rate).inharmonicDb(hz);
            const double naive =
                Spectrum(shape.make(hz, shape.dutyCycle, false), rate).inharmonicDb(hz);
            std::printf("%-10s %8.2f Hz: %6.1f dB (naive %6.1f dB)\n", shape.name, hz, clean,
                        naive);
            EXPECT_LT(clean, cleanDb) << shape.name << " at " << hz << " Hz";
        }
    }
}

TEST(BandLimitedWave, ANoteKeepsItsHarmonicsUpTo15kHzAtTheirLevels) {
    // A saw's k-th harmonic is 1/k of its fundamental; the tables leave out only partials above
    // some two thirds of half the rate.
    constexpr double keptHz = 15000.0;
    for (double hz : notes) {
        const Spectrum spectrum(steady<Waveform::Sawtooth>(hz, 0.5, true), rate);
        const double fundamental = spectrum.powerAround(hz, 5);
        for (int k = 2; k * hz < keptHz; ++k) {
            const double db = 10.0 * std::log10(spectrum.powerAround(k * hz, 5) / fundamental);
            EXPECT_NEAR(db, -20.0 * std::log10(k), 0.5) << "harmonic " << k << " of " << hz;
        }
    }
}

}  // namespace
