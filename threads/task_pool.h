// TaskPool: a fixed set of worker threads that serve a stack of tasks, one pool per process. The
// controlling thread adds tasks, then runAll wakes every worker and returns once the stack is
// empty and every task taken from it has returned from run. The pool owns its workers and their
// events; it never owns the tasks.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/event.h"
#include "platform/lock.h"
#include "threads/task.h"
#include "threads/task_thread.h"

class TaskPool {
public:
    static constexpr uint32_t maxTasks = 512;
    static constexpr uint32_t maxWorkers = 32;

    Task* tasks[maxTasks];         // the stack; slots 0 to taskCount - 1 are in use
    Lock lock;                     // guards fetch
    Event doneEvents[maxWorkers];  // slot i is set by worker i when it has found the stack empty
    uint32_t workerCount;
    uint32_t taskCount;
    TaskThread* workers;  // workerCount records, owned
    // Set by destroy before the last wake of every worker; atomic because a worker that was woken
    // again while draining may read it during an extra cycle of its own.
    std::atomic<bool> stopping;

    // The one pool, read by every worker whenever it fetches or reports done; null when none.
    static TaskPool* instance;

    // Called by the controlling thread to build the pool with its workers and publish it in
    // instance. Returns null, building nothing, for more than maxWorkers workers, while a pool
    // exists, or when a worker thread could not be started. A pool of 0 workers is allowed but
    // runs nothing: runAll returns at once and the tasks stay on the stack, so the caller must
    // not leave tasks there that live on its own stack past their scope.
    static TaskPool* create(uint32_t workerCount);

    // Called by the controlling thread, between cycles, when it needs the pool no more: stops
    // and joins every worker, releases their threads and events, deletes the pool and clears
    // instance. Tasks still on the stack are not run. Does nothing without a pool. Never while
    // runAll runs, from a task or another thread: the caller's duty, as nothing guards it.
    static void destroy();

    // Called by the controlling thread between cycles; takes no lock. Returns false, adding
    // nothing, when the stack already holds maxTasks tasks or the task is null. Never from a
    // running task: the workers fetch from the stack meanwhile, and the caller keeps to this.
    bool add(Task* task);

    // Called by the workers: takes the task added last, or returns null when the stack is empty.
    Task* fetch();

    // Called by the controlling thread to run every task on the stack: wakes the workers in
    // index order and blocks, with no time-out, until each has reported the stack empty.
    void runAll();

    // Called by worker index when it has found the stack empty.
    void signalDone(uint32_t index);

private:
    // Only create makes a pool and only destroy deletes one, so a pool always has its workers.
    explicit TaskPool(uint32_t workerCount);
    ~TaskPool() = default;
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;
};
