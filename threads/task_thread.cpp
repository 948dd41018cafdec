#include "threads/task_thread.h"

#include <cassert>

#include "threads/task_pool.h"

namespace {
// A worker that has reported done stays ready this long before it sleeps, so that the next cycle
// of a burst (several cycles in a frame) starts without a wake-up through the kernel.
constexpr uint32_t wakeSpinMicroseconds = 300;
}  // namespace

TaskThread::TaskThread(uint32_t index) {
    createNativeThread(workerEntry, this, &thread);
    this->index = index;
}

TaskThread::~TaskThread() {
    assert(thread == nullptr && "the pool joins its workers first");
}

void TaskThread::wake() {
    wakeEvent.set();
}

unsigned TaskThread::workerEntry(void* parameter) {
    static_cast<TaskThread*>(parameter)->workLoop();
    return 0;
}

void TaskThread::workLoop() {
    for (;;) {
        wakeEvent.wait(wakeSpinMicroseconds);
        TaskPool* pool = TaskPool::instance;
        if (pool->stopping) return;
        while (Task* task = pool->fetch()) task->run();
        pool->signalDone(index);
    }
}
