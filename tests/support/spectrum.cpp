/*
 * Computes a windowed power spectrum with an in-place radix-2 FFT, then reads band powers from it.
 * The constructor takes the largest power-of-two prefix of the samples and multiplies it by a
 * four-term Blackman-Harris window. It transforms the result and keeps the squared magnitudes of
 * bins 0 to n/2. binHz, powerAround and inharmonicDb all read that one power vector, and binHz
 * recovers n from its size.
 */
#include "tests/support/spectrum.h"

#include <cmath>
#include <complex>

namespace {

constexpr double pi = 3.14159265358979323846;
// A window's main lobe is 4 bins either side; a harmonic's energy lies within it.
constexpr int32_t lobeHalfWidth = 5;

void fft(std::vector<std::complex<double>>& values) {
    const size_t n = values.size();
    // Bit-reversal reordering: j tracks i with its bits reversed, and each step adds one from the
    // top bit down. Swapping only when i < j moves each pair once; for n = 8, 1 swaps with 4 and 3
    // with 6.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(values[i], values[j]);
    }
    // Butterflies over blocks of doubling length. turn is the length-th root of unity with a
    // negative angle, which makes this the forward transform; n must be a power of two.
    for (size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> turn = std::polar(1.0, -2.0 * pi / static_cast<double>(length));
        for (size_t start = 0; start < n; start += length) {
            std::complex<double> w(1.0, 0.0);
            for (size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = values[start + k];
                const std::complex<double> odd = values[start + k + length / 2] * w;
                values[start + k] = even + odd;
                values[start + k + length / 2] = even - odd;
                w *= turn;
            }
        }
    }
}

}  // namespace

Spectrum::Spectrum(const std::vector<double>& samples, int32_t rate) : sampleRate(rate) {
    // n doubles while it still fits: 1000 samples give n = 512, and samples past n are not
    // measured.
    size_t n = 2;
    while (n * 2 <= samples.size()) n *= 2;
    std::vector<std::complex<double>> values(n);
    for (size_t i = 0; i < n; ++i) {
        const double x = 2.0 * pi * static_cast<double>(i) / static_cast<double>(n);
        const double window =
            0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        values[i] = samples[i] * window;
    }
    fft(values);
    // A real input's spectrum mirrors about n/2, so bins 0 to n/2 hold all its power; for n = 512
    // that is 257 bins.
    power.resize(n / 2 + 1);
    for (size_t i = 0; i < power.size(); ++i) power[i] = std::norm(values[i]);
}

double Spectrum::binHz() const {
    // (size - 1) * 2 recovers n: at 48000 Hz and n = 512, a bin is 93.75 Hz wide.
    return static_cast<double>(sampleRate) / static_cast<double>((power.size() - 1) * 2);
}

double Spectrum::powerAround(double hz, int32_t halfWidth) const {
    // Bins outside the vector are skipped, so a band near 0 Hz or half the rate sums fewer bins.
    const auto centre = static_cast<int64_t>(std::lround(hz / binHz()));
    double sum = 0.0;
    for (int64_t bin = centre - halfWidth; bin <= centre + halfWidth; ++bin) {
        if (bin >= 0 && bin < static_cast<int64_t>(power.size())) sum += power[bin];
    }
    return sum;
}

double Spectrum::inharmonicDb(double fundamentalHz) const {
    double away = 0.0;
    // Starting at bin lobeHalfWidth + 1 leaves the bins around 0 Hz uncounted.
    for (size_t bin = lobeHalfWidth + 1; bin < power.size(); ++bin) {
        const double harmonic = static_cast<double>(bin) * binHz() / fundamentalHz;
        // The distance from the nearest harmonic, in bins. At 93.75 Hz bins and a 440 Hz
        // fundamental, bin 10 (937.5 Hz) is 2.13 harmonics. It sits about 57 Hz, or 0.6 bins, off
        // the second harmonic, so it is not counted.
        const double offBins = std::fabs(harmonic - std::round(harmonic)) * fundamentalHz / binHz();
        if (offBins > lobeHalfWidth) away += power[bin];
    }
    // The 1e-30 keeps log10 finite when no power lies away from the harmonics.
    return 10.0 * std::log10(away / powerAround(fundamentalHz, lobeHalfWidth) + 1e-30);
}
