/*
 * Plays recordings on the task pool in batches. verify queues a Job that lives on its caller's
 * stack and sleeps until the driver marks it done. drive takes everything waiting as one cycle and
 * runs it on the pool with the lock released, so new jobs can queue meanwhile; it then marks the
 * cycle done and wakes every waiter. inQueue counts jobs from queuing until their caller wakes,
 * bounded by capacity.
 */
#include "server/verify_queue.h"

#include <vector>

#include "server/recording_check.h"
#include "threads/task.h"
#include "threads/task_pool.h"

struct VerifyQueue::Job final : Task {
    const std::string* bytes = nullptr;
    VerifiedGame game;
    std::string reason;
    bool verified = false;
    bool done = false;

    void run() override { verified = verifyRecording(*bytes, &game, &reason); }
};

bool VerifyQueue::start(uint32_t workers, uint32_t queueCapacity) {
    // Clamped into the pool's limits, with room for at least one job per worker: start(0, 0) gives
    // one worker and capacity 1, start(8, 2) gives capacity 8.
    if (workers < 1) workers = 1;
    if (workers > TaskPool::maxWorkers) workers = TaskPool::maxWorkers;
    if (queueCapacity > TaskPool::maxTasks) queueCapacity = TaskPool::maxTasks;
    if (queueCapacity < workers) queueCapacity = workers;
    if (TaskPool::create(workers) == nullptr) return false;
    capacity = queueCapacity;
    stopping = false;
    running = true;
    driver = std::thread(&VerifyQueue::drive, this);
    return true;
}

void VerifyQueue::stop() {
    if (!running) return;
    {
        std::lock_guard<std::mutex> held(lock);
        stopping = true;
    }
    changed.notify_all();
    driver.join();
    TaskPool::destroy();
    running = false;
}

VerifyQueue::Outcome VerifyQueue::verify(const std::string& bytes, VerifiedGame* game,
                                         std::string* reason) {
    Job job;
    job.bytes = &bytes;
    std::unique_lock<std::mutex> held(lock);
    if (stopping || !running || inQueue >= capacity) return Outcome::Full;
    ++inQueue;
    waiting.push_back(&job);
    changed.notify_all();
    // The job lives in this stack frame, so returning only once it is done keeps the driver's
    // pointer to it valid.
    changed.wait(held, [&job] { return job.done; });
    --inQueue;
    if (!job.verified) {
        *reason = job.reason;
        return Outcome::Refused;
    }
    *game = job.game;
    return Outcome::Verified;
}

void VerifyQueue::drive() {
    TaskPool* pool = TaskPool::instance;
    std::vector<Job*> cycle;
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
        changed.wait(held, [this] { return stopping || !waiting.empty(); });
        // Reached only when stopping finds waiting empty, so jobs queued before stop still run.
        if (waiting.empty()) break;  // stopping, nothing left
        cycle.assign(waiting.begin(), waiting.end());
        waiting.clear();
        held.unlock();
        for (Job* job : cycle) pool->add(job);
        pool->runAll();
        held.lock();
        for (Job* job : cycle) job->done = true;
        changed.notify_all();
    }
}
