#include "audio/wave_tables.h"

#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;
// Half an octave from one level to the next: a note loses at most the top half-octave of the
// partials it could have.
constexpr int32_t ladder[WaveTables::levels] = {1,  2,  3,  4,  6,   8,   11,  16,  23,
                                                32, 45, 64, 91, 128, 181, 256, 362, 512};

}  // namespace

WaveTables::WaveTables() : highestHarmonic{}, largestIncrement{}, saw{}, triangle{} {
    // One period of a sine, read at k × i for the k-th harmonic: exact, and no sine per sample.
    double sine[size];
    for (int32_t i = 0; i < size; ++i) sine[i] = std::sin(2.0 * pi * i / size);
    double sums[2][size] = {};
    int32_t summed = 0;
    for (int32_t level = 0; level < levels; ++level) {
        highestHarmonic[level] = ladder[level];
        largestIncrement[level] = nyquistShare / ladder[level];
        for (int32_t k = summed + 1; k <= ladder[level]; ++k) {
            // 2p - 1 = -(2 / pi) sum sin(2 pi k p) / k; the triangle 4|p - 1/2| - 1 =
            // (8 / pi^2) sum over odd k of cos(2 pi k p) / k^2, a cosine being the sine a
            // quarter period on.
            const double sawShare = -2.0 / (pi * k);
            const double triangleShare = (k % 2 == 1) ? 8.0 / (pi * pi * k * k) : 0.0;
            for (int32_t i = 0; i < size; ++i) {
                const int64_t at = static_cast<int64_t>(k) * i;
                sums[0][i] += sawShare * sine[at % size];
                sums[1][i] += triangleShare * sine[(at + size / 4) % size];
            }
        }
        summed = ladder[level];
        for (int32_t i = 0; i <= size; ++i) {
            saw[level][i] = static_cast<float>(sums[0][i % size]);
            triangle[level][i] = static_cast<float>(sums[1][i % size]);
        }
    }
}

const WaveTables& waveTables() {
    static const WaveTables tables;
    return tables;
}
