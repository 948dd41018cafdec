// TaskThread: the record of one task pool worker. It owns its wake event and its thread; the
// thread finds its pool only through TaskPool::instance.
#pragma once

#include <cstdint>

#include "platform/event.h"
#include "platform/native_thread.h"

class TaskThread {
public:
    Event wakeEvent;       // each set starts one cycle of work
    NativeThread* thread;  // null when the thread could not be created; joined by the pool
    uint32_t index;        // 0 to workerCount - 1; selects the worker's done event

    // Called by TaskPool::create for each worker in turn: creates the event, starts the thread,
    // then sets the index, which the thread reads only after its first wake.
    explicit TaskThread(uint32_t index);
    // The pool joins the thread first.
    ~TaskThread();

    TaskThread(const TaskThread&) = delete;
    TaskThread& operator=(const TaskThread&) = delete;

    // Called by TaskPool::runAll (and by the pool's shut-down) to start one cycle.
    void wake();

    // The worker thread's start routine: runs workLoop on the record it is given.
    static unsigned workerEntry(void* parameter);

    // The worker's body: waits for a wake, runs tasks from the pool until the stack is empty,
    // reports done, and waits again; returns only when the pool shuts down.
    void workLoop();
};
