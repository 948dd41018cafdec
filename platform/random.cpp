#include "platform/random.h"

#include <cstdint>

namespace {
// The portable sample generator of the C standard, in 32-bit unsigned arithmetic. Each thread has
// its own sequence, so that games played at once on several threads (the score server's
// verifying) each draw exactly the numbers they would draw alone.
thread_local uint32_t state = 1;
}  // namespace

void seedRandom(unsigned seed) {
    state = seed;
}

unsigned randomState() {
    return state;
}

int nextRandom() {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state / 65536u) % 32768u);
}

float randomUnit() {
    return static_cast<float>(nextRandom()) * 3.051851e-5f;
}
