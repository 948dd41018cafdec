// Task: one unit of work for the task pool. The pool only holds pointers to tasks: the caller
// creates and deletes them, and keeps each alive until the cycle that runs it has ended.
#pragma once

class Task {
public:
    // Called on a worker thread, once for each time the task was added, possibly at the same
    // time as the other tasks of the cycle.
    virtual void run() = 0;

    virtual ~Task() = default;
};
