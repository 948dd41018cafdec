// Measures a stream of 16-bit samples as the sound tests and the README's levels read it: the
// EBU R128 integrated loudness (libebur128), the loudest sample, how many samples sit at full
// scale and the mean (the constant offset), over a stretch of the stream.
// Usage: loudness FILE RATE CHANNELS [FROM_FRAME [FRAMES]]   (the disk driver's raw stream,
// 16-bit signed in the machine's order, channels interleaved)
// Prints one line: integrated LUFS, peak, samples at full scale, mean in % of full scale.
#include <ebur128.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int32_t fullScale = 32767;
constexpr size_t chunkFrames = 4800;

long argument(char** argv, int index, int argc, long otherwise) {
    return index < argc ? std::strtol(argv[index], nullptr, 10) : otherwise;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: loudness FILE RATE CHANNELS [FROM_FRAME [FRAMES]]\n");
        return 2;
    }
    const long rate = argument(argv, 2, argc, 0);
    const long channels = argument(argv, 3, argc, 0);
    const long from = argument(argv, 4, argc, 0);
    long frames = argument(argv, 5, argc, -1);
    if (rate <= 0 || rate > 384000 || channels <= 0 || channels > 8 || from < 0) {
        std::fprintf(stderr, "loudness: bad rate, channels or start\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "loudness: cannot open %s\n", argv[1]);
        return 1;
    }
    const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(channels);
    if (std::fseek(file, static_cast<long>(from * frameBytes), SEEK_SET) != 0) {
        std::fprintf(stderr, "loudness: %s is shorter than the start\n", argv[1]);
        std::fclose(file);
        return 1;
    }
    ebur128_state* meter = ebur128_init(static_cast<unsigned>(channels),
                                        static_cast<unsigned long>(rate), EBUR128_MODE_I);
    if (meter == nullptr) {
        std::fclose(file);
        return 1;
    }
    std::vector<int16_t> chunk(chunkFrames * static_cast<size_t>(channels));
    int32_t peak = 0;
    int64_t atFullScale = 0;
    int64_t sum = 0;
    int64_t samples = 0;
    while (frames != 0) {
        size_t want = chunkFrames;
        if (frames > 0 && static_cast<size_t>(frames) < want) want = static_cast<size_t>(frames);
        const size_t got = std::fread(chunk.data(), frameBytes, want, file);
        if (got == 0) break;
        if (frames > 0) frames -= static_cast<long>(got);
        ebur128_add_frames_short(meter, chunk.data(), got);
        for (size_t i = 0; i < got * static_cast<size_t>(channels); ++i) {
            const int32_t magnitude = std::abs(static_cast<int32_t>(chunk[i]));
            if (magnitude > peak) peak = magnitude;
            if (magnitude >= fullScale) ++atFullScale;
            sum += chunk[i];
        }
        samples += static_cast<int64_t>(got) * channels;
    }
    std::fclose(file);
    double lufs = -HUGE_VAL;
    ebur128_loudness_global(meter, &lufs);
    ebur128_destroy(&meter);
    const double mean = samples > 0 ? 100.0 * static_cast<double>(sum) / samples / fullScale : 0.0;
    std::printf("%.2f LUFS, peak %d (%.2f dBFS), %lld at full scale, mean %.4f%%, %lld frames\n",
                std::isfinite(lufs) ? lufs : -99.0, peak,
                peak > 0 ? 20.0 * std::log10(static_cast<double>(peak) / fullScale) : -99.0,
                static_cast<long long>(atFullScale), mean,
                static_cast<long long>(samples / channels));
    return 0;
}
