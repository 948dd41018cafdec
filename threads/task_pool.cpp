#include "threads/task_pool.h"

#include <mutex>
#include <new>

namespace {
// runAll keeps checking this long before it sleeps: an empty or short cycle ends within it, and a
// long one loses little to the wake-up.
constexpr uint32_t doneSpinMicroseconds = 20;
}  // namespace

TaskPool* TaskPool::instance = nullptr;

TaskPool::TaskPool(uint32_t workerCount)
    : tasks{}, workerCount(workerCount), taskCount(0), workers(nullptr), stopping(false) {}

TaskPool* TaskPool::create(uint32_t workerCount) {
    // The workers follow instance, so a second pool would take over the first one's workers.
    if (instance != nullptr || workerCount > maxWorkers) return nullptr;
    TaskPool* pool = new TaskPool(workerCount);
    instance = pool;
    if (workerCount > 0) {
        // Raw storage, then each record built in place: a record starts its thread as it is
        // built, and the thread keeps the record's address.
        pool->workers = static_cast<TaskThread*>(::operator new(
            sizeof(TaskThread) * workerCount, std::align_val_t(alignof(TaskThread))));
    }
    for (uint32_t i = 0; i < workerCount; ++i) {
        TaskThread* worker = new (&pool->workers[i]) TaskThread(i);
        if (worker->thread == nullptr) {
            pool->workerCount = i + 1;
            destroy();
            return nullptr;
        }
    }
    pool->taskCount = 0;
    return pool;
}

void TaskPool::destroy() {
    TaskPool* pool = instance;
    if (pool == nullptr) return;
    pool->stopping = true;
    for (uint32_t i = 0; i < pool->workerCount; ++i) pool->workers[i].wake();
    for (uint32_t i = 0; i < pool->workerCount; ++i) {
        TaskThread& worker = pool->workers[i];
        if (worker.thread != nullptr) joinNativeThread(worker.thread);
        worker.thread = nullptr;
        worker.~TaskThread();
    }
    ::operator delete(pool->workers, std::align_val_t(alignof(TaskThread)));
    instance = nullptr;
    delete pool;
}

bool TaskPool::add(Task* task) {
    // A null task would read as an empty stack and end a worker's cycle early.
    if (task == nullptr || taskCount == maxTasks) return false;
    tasks[taskCount] = task;
    ++taskCount;
    return true;
}

Task* TaskPool::fetch() {
    std::lock_guard<Lock> guard(lock);
    if (taskCount == 0) return nullptr;
    --taskCount;
    return tasks[taskCount];
}

void TaskPool::runAll() {
    for (uint32_t i = 0; i < workerCount; ++i) workers[i].wake();
    for (uint32_t i = 0; i < workerCount; ++i) doneEvents[i].wait(doneSpinMicroseconds);
}

void TaskPool::signalDone(uint32_t index) {
    doneEvents[index].set();
}
