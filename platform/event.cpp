#include "platform/event.h"

#include <sched.h>

#include <chrono>

bool Event::consume() {
    bool expected = true;
    // Sequentially consistent, like the counting of sleepers it pairs with; on x86 the load
    // costs no more than a relaxed one, and the exchange is tried only when it can succeed.
    return signalled.load(std::memory_order_seq_cst) &&
           signalled.compare_exchange_strong(expected, false, std::memory_order_seq_cst);
}

bool Event::spinFor(uint32_t microseconds) {
    // Yielding rather than spinning on the spot: when threads outnumber cores, the thread that
    // will set the event may be the one waiting for this core.
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
    do {
        if (consume()) return true;
        sched_yield();
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

void Event::set() {
    // The store and the load of sleepers pair with the increment and the consume in wait(): a
    // waiter either sees the flag or is counted before set() looks, so no wake-up is lost.
    signalled.store(true, std::memory_order_seq_cst);
    if (sleepers.load(std::memory_order_seq_cst) > 0) {
        // Taking the lock makes sure a counted waiter is inside wait() before it is notified.
        std::lock_guard<std::mutex> guard(mutex);
        wakeUp.notify_one();
    }
}

void Event::wait(uint32_t spinMicroseconds) {
    if (spinFor(spinMicroseconds)) return;
    std::unique_lock<std::mutex> guard(mutex);
    sleepers.fetch_add(1, std::memory_order_seq_cst);
    while (!consume()) wakeUp.wait(guard);
    sleepers.fetch_sub(1, std::memory_order_relaxed);
}

bool Event::waitFor(uint32_t milliseconds) {
    if (consume()) return true;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock<std::mutex> guard(mutex);
    sleepers.fetch_add(1, std::memory_order_seq_cst);
    bool consumed = consume();
    while (!consumed && wakeUp.wait_until(guard, deadline) != std::cv_status::timeout) {
        consumed = consume();
    }
    if (!consumed) consumed = consume();
    sleepers.fetch_sub(1, std::memory_order_relaxed);
    return consumed;
}
