// An auto-reset event: set() lets exactly one wait() through and then the event is clear again.
// A set with nobody waiting stays set until the next wait; setting a set event changes nothing.
// The task pool wakes its workers and hears back from them through these.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// Each event starts a cache line of its own, so that threads setting and waiting on neighbouring
// events (the pool keeps them in arrays) do not slow each other down.
class alignas(64) Event {
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Called by the thread that hands work over or reports it done; never blocks for long.
    void set();

    // Called by the thread that waits for the hand-over; returns once it has consumed a set.
    // For the given number of microseconds it keeps checking while letting other ready threads
    // run, for threads that hand work back and forth and expect the set within microseconds;
    // after that it sleeps until set.
    void wait(uint32_t spinMicroseconds = 0);

    // Called where a wait must not outlast a limit (shut-down, tests). Returns false, leaving the
    // event untouched, when no set arrived within the given number of milliseconds.
    bool waitFor(uint32_t milliseconds);

    // Called by tests and diagnostics: whether a set is waiting to be consumed. Another thread
    // may consume or set the event right after, so the answer is only a snapshot.
    bool isSet() const { return signalled.load(); }

private:
    // Takes the set if there is one; every successful wait goes through here.
    bool consume();
    // Checks for a set, yielding the core in between, for up to the given time.
    bool spinFor(uint32_t microseconds);

    std::atomic<bool> signalled{false};
    std::atomic<int32_t> sleepers{0};  // waiters blocked on wakeUp, so set() can skip the lock
    std::mutex mutex;
    std::condition_variable wakeUp;
};
