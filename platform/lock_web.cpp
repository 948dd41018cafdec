// The browser's lock. WebAssembly has no pause instruction to ease a watch and the page's
// threads have no futex call the platform layer may make (that wait is the runtime's own), so a
// thread that finds the lock taken watches it a moment, then yields between looks. The page
// runs the game on one thread, where the lock is never contended.
#include <sched.h>

#include "platform/lock.h"

namespace {
// As on the desktop: far longer than any section the lock guards.
constexpr int watchRounds = 32;
}  // namespace

void Lock::lockSlowly() {
    for (int round = 0;; ++round) {
        int32_t expected = Free;
        if (state.load(std::memory_order_relaxed) == Free &&
            state.compare_exchange_weak(expected, Held, std::memory_order_acquire)) {
            return;
        }
        if (round >= watchRounds) sched_yield();
    }
}

void Lock::wakeOne() {
    // Nobody sleeps: waiters yield and look again.
}
