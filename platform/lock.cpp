#include "platform/lock.h"

#include <emmintrin.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// A few microseconds of watching: far longer than any section the lock guards, far shorter than
// a sleep and a wake-up.
constexpr int watchRounds = 32;

// The kernel waits on the 32-bit word that the atomic wraps.
static_assert(sizeof(std::atomic<int32_t>) == sizeof(int), "the lock's state is one futex word");
int* futexWord(std::atomic<int32_t>* state) {
    return reinterpret_cast<int*>(state);
}
}  // namespace

void Lock::lockSlowly() {
    for (int round = 0; round < watchRounds; ++round) {
        int32_t expected = Free;
        if (state.load(std::memory_order_relaxed) == Free &&
            state.compare_exchange_weak(expected, Held, std::memory_order_acquire)) {
            return;
        }
        _mm_pause();
    }
    // Taking the lock as HeldWithSleepers (rather than Held) keeps the wake-up going: this thread
    // cannot tell whether others still sleep, so its unlock wakes one just in case.
    while (state.exchange(HeldWithSleepers, std::memory_order_acquire) != Free) {
        syscall(SYS_futex, futexWord(&state), FUTEX_WAIT_PRIVATE, HeldWithSleepers, nullptr,
                nullptr, 0);
    }
}

void Lock::wakeOne() {
    syscall(SYS_futex, futexWord(&state), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}
