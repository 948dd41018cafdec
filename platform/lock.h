// A lock for short sections that a few threads share, such as the task pool's stack. It meets
// the standard's BasicLockable, so std::lock_guard<Lock> holds it for a scope.
//
// The sections it guards are a few instructions long, so a thread that finds it taken first
// watches it for a moment (watching reads the lock's cache line without taking it from the
// holder) and only then sleeps in the kernel; the holder wakes a sleeper when it lets go.
#pragma once

#include <atomic>
#include <cstdint>

class Lock {
public:
    Lock() = default;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    // Called by a thread before it touches the guarded data; blocks while another holds it.
    void lock() {
        int32_t expected = Free;
        if (!state.compare_exchange_strong(expected, Held, std::memory_order_acquire)) lockSlowly();
    }

    // Called by the holder as soon as it is done with the guarded data.
    void unlock() {
        if (state.exchange(Free, std::memory_order_release) == HeldWithSleepers) wakeOne();
    }

private:
    enum : int32_t { Free = 0, Held = 1, HeldWithSleepers = 2 };

    // The contended path of lock(): watch, then sleep until the lock is free.
    void lockSlowly();
    // Wakes one thread sleeping in lockSlowly().
    void wakeOne();

    std::atomic<int32_t> state{Free};
};
