// VerifyQueue: recordings waiting to be played again, served by the core library's task pool
// (one worker a core by default). A thread of its own drives the pool: it takes what is waiting,
// runs it as one cycle of the pool, and hands each result back to the request that waits for it.
// The queue is bounded: a recording that finds it full is refused at once, never kept waiting.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "server/verified_game.h"

class VerifyQueue {
public:
    uint32_t capacity = 0;  // recordings waiting or being played, at most

    // Builds the pool of workers (at least one) and the thread that drives it. False when the
    // pool cannot be built (one exists already, or a thread cannot start).
    bool start(uint32_t workers, uint32_t capacity);
    // Finishes every recording already queued, refuses new ones, stops the pool. Safe to call
    // twice.
    void stop();
    ~VerifyQueue() { stop(); }

    enum class Outcome { Verified, Refused, Full };
    // Plays the recording on the pool and waits for its result.
    Outcome verify(const std::string& bytes, VerifiedGame* game, std::string* reason);

private:
    struct Job;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Job*> waiting;
    uint32_t inQueue = 0;
    bool stopping = false;
    bool running = false;
    std::thread driver;

    void drive();
};
