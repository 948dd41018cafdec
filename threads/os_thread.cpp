#include "threads/os_thread.h"

#include <cassert>

#include "platform/debugger.h"

OsThread::~OsThread() {
    assert(handle == nullptr && "join or kill a thread before destroying it");
}

bool OsThread::start() {
    if (handle != nullptr) return false;
    if (!createNativeThread(threadEntry, this, &handle)) return false;
    // A new thread inherits its creator's priority; an unprivileged creator below normal cannot
    // raise it, and the thread runs all the same, so the result does not decide success.
    setNativeThreadPriority(handle, ThreadPriorityNormal);
    return true;
}

unsigned OsThread::threadEntry(void* parameter) {
    static_cast<OsThread*>(parameter)->run();
    return 0;
}

void OsThread::sleep(uint32_t milliseconds) {
    sleepCurrentThread(milliseconds);
}

bool OsThread::suspend() {
    return suspendNativeThread(handle);
}

bool OsThread::resume() {
    return resumeNativeThread(handle);
}

bool OsThread::kill() {
    if (!killNativeThread(handle)) return false;
    handle = nullptr;
    return true;
}

void OsThread::join() {
    if (joinNativeThread(handle)) handle = nullptr;
}

bool OsThread::setPriority(int32_t priority) {
    return setNativeThreadPriority(handle, priority);
}

void OsThread::setName(const char* name) {
    if (handle != nullptr && debuggerAttached()) setNativeThreadName(handle, name);
}
