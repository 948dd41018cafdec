// OsThread: a base class for work that runs on a thread of its own. A derived class supplies the
// body, run(); the wrapper starts, suspends, resumes, ends, waits for, prioritises and names the
// thread. It owns the thread's handle from start until kill or join.
#pragma once

#include <cstdint>

#include "platform/native_thread.h"

class OsThread {
public:
    // The running thread; null before start and after kill or join.
    NativeThread* handle = nullptr;

    // The body, run on the new thread by threadEntry.
    virtual void run() = 0;

    // The thread must have been joined or killed first: its body may still use this object.
    virtual ~OsThread();

    OsThread() = default;
    OsThread(const OsThread&) = delete;
    OsThread& operator=(const OsThread&) = delete;

    // Called by the owner to launch the body at normal priority. Returns false, starting nothing,
    // when the thread could not be created or this object already has a running thread.
    bool start();

    // The new thread's start routine: runs the body of the object it is given; 0 is its exit code.
    static unsigned threadEntry(void* parameter);

    // Called by any thread, the body included, to pause the calling thread itself.
    static void sleep(uint32_t milliseconds);

    // Called by any thread, the body on its own thread included, even while other threads
    // suspend or resume the same thread, to stop the thread where it is. Returns once it has
    // stopped (the body suspending itself: once another thread has resumed it); suspensions nest,
    // each undone by one resume. False without a thread or after its body.
    bool suspend();

    // Called by any thread to undo one suspend. False when the thread was not suspended.
    bool resume();

    // Called by the owner to end the thread at once, suspended or not: the body runs no further
    // and its locals are not destroyed. Waits for the end, then the handle is null. False without
    // a thread. Other threads must have stopped suspending and resuming it first (kill releases
    // what they use, and clears the handle they read): the caller's duty.
    bool kill();

    // Called by the owner to wait for the body to return; then the handle is null. Does nothing
    // without a thread. As for kill, no other thread may still suspend or resume it.
    void join();

    // Called by the owner to change the thread's priority, given on the scale of the
    // ThreadPriority constants. False when that scale has no such value or the system refused.
    bool setPriority(int32_t priority);

    // Called by the owner so that an attached debugger shows the thread under this name (cut to
    // 15 bytes). Without a debugger nothing happens.
    void setName(const char* name);
};
