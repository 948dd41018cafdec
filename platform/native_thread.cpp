#include "platform/native_thread.h"

#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cassert>
#include <cstring>
#include <mutex>

struct NativeThread {
    pthread_t thread;
    pid_t kernelId;  // written by the thread before it reports itself started
    NativeThreadEntry entry;
    void* parameter;
    sem_t started;             // posted once by the thread when it can take signals
    sem_t suspendAck;          // posted by the suspend handler each time it stops the thread
    std::mutex control;        // orders suspend, resume and priority calls from other threads
    int32_t suspendCount = 0;  // guarded by control
    std::atomic<bool> suspendWanted{false};
    std::atomic<bool> killRequested{false};
    std::atomic<bool> landingReady{false};  // exitPoint is valid: the body may be running
    std::atomic<bool> finished{false};      // the body is over and the signals are blocked
    sigjmp_buf exitPoint;
};

namespace {
thread_local NativeThread* currentThread = nullptr;

int suspendSignal;
int resumeSignal;
int killSignal;
sigset_t controlSignals;  // the three signals above
sigset_t parkedMask;      // what a suspended thread blocks: everything but resume and kill
std::once_flag handlersInstalled;

// Runs on the suspended thread. Only async-signal-safe calls, and errno left as it was found.
void onSuspendSignal(int) {
    const int savedErrno = errno;
    NativeThread* self = currentThread;
    if (self != nullptr && !self->finished.load()) {
        sem_post(&self->suspendAck);
        // resumeSignal is blocked outside sigsuspend, so a resume between the test and the
        // wait stays pending and ends the wait at once.
        while (self->suspendWanted.load() && !self->killRequested.load()) sigsuspend(&parkedMask);
    }
    errno = savedErrno;
}

// Only interrupts sigsuspend; the flag it answers to was set before it was sent.
void onResumeSignal(int) {}

// Leaves the body for good by jumping back into runBody, which is still on the stack while
// landingReady is set. Before that and after the body the flags alone do the work.
void onKillSignal(int) {
    NativeThread* self = currentThread;
    if (self != nullptr && self->killRequested.load() && self->landingReady.load()) {
        siglongjmp(self->exitPoint, 1);
    }
}

void installHandler(int signal, void (*handler)(int), const sigset_t& alsoBlocked) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    action.sa_mask = alsoBlocked;
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

void installHandlers() {
    suspendSignal = SIGRTMIN + 4;
    resumeSignal = SIGRTMIN + 5;
    killSignal = SIGRTMIN + 6;
    sigemptyset(&controlSignals);
    sigaddset(&controlSignals, suspendSignal);
    sigaddset(&controlSignals, resumeSignal);
    sigaddset(&controlSignals, killSignal);
    sigfillset(&parkedMask);
    sigdelset(&parkedMask, resumeSignal);
    sigdelset(&parkedMask, killSignal);

    sigset_t resumeOnly;
    sigemptyset(&resumeOnly);
    sigaddset(&resumeOnly, resumeSignal);
    sigset_t none;
    sigemptyset(&none);
    installHandler(suspendSignal, onSuspendSignal, resumeOnly);
    installHandler(resumeSignal, onResumeSignal, none);
    installHandler(killSignal, onKillSignal, none);
}

void waitForPost(sem_t* semaphore) {
    while (sem_wait(semaphore) != 0) {
    }
}

// Kept apart from threadMain so that nothing but the record, read back through currentThread,
// lives across sigsetjmp.
void runBody(NativeThread* self) {
    if (sigsetjmp(self->exitPoint, 1) == 0) {
        self->landingReady.store(true);
        if (!self->killRequested.load()) self->entry(self->parameter);
    }
    // From here on a kill signal finds no landing and returns.
    currentThread->landingReady.store(false);
}

void* threadMain(void* argument) {
    NativeThread* self = static_cast<NativeThread*>(argument);
    currentThread = self;
    self->kernelId = static_cast<pid_t>(syscall(SYS_gettid));
    pthread_sigmask(SIG_UNBLOCK, &controlSignals, nullptr);
    sem_post(&self->started);
    runBody(self);
    // After this no handler of ours runs on this thread, so a suspend that comes too late sees
    // finished and gives up instead of waiting for an acknowledgement.
    pthread_sigmask(SIG_BLOCK, &controlSignals, nullptr);
    self->finished.store(true);
    return nullptr;
}

void release(NativeThread* thread) {
    sem_destroy(&thread->started);
    sem_destroy(&thread->suspendAck);
    delete thread;
}

bool isCallingThread(const NativeThread* thread) {
    return pthread_equal(thread->thread, pthread_self()) != 0;
}

// Waits for the suspend handler's acknowledgement, or for the body to have ended without one.
bool awaitSuspension(NativeThread* thread) {
    for (;;) {
        timespec until;
        clock_gettime(CLOCK_REALTIME, &until);
        until.tv_nsec += 10 * 1000 * 1000;
        if (until.tv_nsec >= 1000 * 1000 * 1000) {
            until.tv_sec += 1;
            until.tv_nsec -= 1000 * 1000 * 1000;
        }
        if (sem_timedwait(&thread->suspendAck, &until) == 0) return true;
        if (thread->finished.load()) return sem_trywait(&thread->suspendAck) == 0;
    }
}

int niceValueFor(int32_t priority, bool* known) {
    *known = true;
    switch (priority) {
        case ThreadPriorityIdle:
            return 19;
        case ThreadPriorityLowest:
            return 10;
        case ThreadPriorityBelowNormal:
            return 5;
        case ThreadPriorityNormal:
            return 0;
        case ThreadPriorityAboveNormal:
            return -5;
        case ThreadPriorityHighest:
            return -10;
        case ThreadPriorityTimeCritical:
            return -20;
        default:
            *known = false;
            return 0;
    }
}
}  // namespace

bool createNativeThread(NativeThreadEntry entry, void* parameter, NativeThread** handle) {
    std::call_once(handlersInstalled, installHandlers);
    NativeThread* thread = new NativeThread;
    thread->kernelId = 0;
    thread->entry = entry;
    thread->parameter = parameter;
    sem_init(&thread->started, 0, 0);
    sem_init(&thread->suspendAck, 0, 0);
    *handle = thread;
    if (pthread_create(&thread->thread, nullptr, threadMain, thread) != 0) {
        *handle = nullptr;
        release(thread);
        return false;
    }
    waitForPost(&thread->started);
    return true;
}

bool suspendNativeThread(NativeThread* thread) {
    if (thread == nullptr) return false;
    std::unique_lock<std::mutex> guard(thread->control);
    if (thread->finished.load()) return false;
    if (thread->suspendCount > 0) {
        ++thread->suspendCount;
        return true;
    }
    thread->suspendCount = 1;
    thread->suspendWanted.store(true);
    if (isCallingThread(thread)) {
        // The handler runs inside pthread_kill and stops there until another thread resumes,
        // which needs the control lock.
        guard.unlock();
        pthread_kill(thread->thread, suspendSignal);
        waitForPost(&thread->suspendAck);
        return true;
    }
    if (pthread_kill(thread->thread, suspendSignal) == 0 && awaitSuspension(thread)) return true;
    thread->suspendCount = 0;
    thread->suspendWanted.store(false);
    return false;
}

bool resumeNativeThread(NativeThread* thread) {
    if (thread == nullptr) return false;
    std::lock_guard<std::mutex> guard(thread->control);
    if (thread->suspendCount == 0) return false;
    if (--thread->suspendCount == 0) {
        thread->suspendWanted.store(false);
        pthread_kill(thread->thread, resumeSignal);
    }
    return true;
}

bool killNativeThread(NativeThread* thread) {
    if (thread == nullptr) return false;
    assert(!isCallingThread(thread) && "a thread cannot kill itself");
    if (isCallingThread(thread)) return false;
    thread->killRequested.store(true);
    // A thread that has already ended cannot take the signal and needs none.
    const int sent = pthread_kill(thread->thread, killSignal);
    if (sent != 0 && sent != ESRCH) {
        thread->killRequested.store(false);
        return false;
    }
    pthread_join(thread->thread, nullptr);
    release(thread);
    return true;
}

bool joinNativeThread(NativeThread* thread) {
    if (thread == nullptr) return false;
    assert(!isCallingThread(thread) && "a thread cannot join itself");
    if (isCallingThread(thread)) return false;
    pthread_join(thread->thread, nullptr);
    release(thread);
    return true;
}

bool setNativeThreadPriority(NativeThread* thread, int32_t priority) {
    if (thread == nullptr) return false;
    bool known = false;
    const int niceValue = niceValueFor(priority, &known);
    if (!known) return false;
    std::lock_guard<std::mutex> guard(thread->control);
    // Once the body has ended the kernel may give the thread's id to another thread.
    if (thread->finished.load()) return false;
    // On Linux the nice value belongs to each thread, addressed by its kernel id.
    return setpriority(PRIO_PROCESS, static_cast<id_t>(thread->kernelId), niceValue) == 0;
}

bool setNativeThreadName(NativeThread* thread, const char* name) {
    if (thread == nullptr || name == nullptr) return false;
    char kept[16];
    std::strncpy(kept, name, sizeof kept - 1);
    kept[sizeof kept - 1] = '\0';
    return pthread_setname_np(thread->thread, kept) == 0;
}

void sleepCurrentThread(uint32_t milliseconds) {
    // Sleep towards a fixed deadline, so a signal (a suspension) does not lengthen the sleep.
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t nanosecondsPerSecond = 1000 * 1000 * 1000;
    const int64_t deadline = static_cast<int64_t>(now.tv_sec) * nanosecondsPerSecond + now.tv_nsec +
                             static_cast<int64_t>(milliseconds) * 1000 * 1000;
    for (;;) {
        clock_gettime(CLOCK_MONOTONIC, &now);
        const int64_t left =
            deadline - (static_cast<int64_t>(now.tv_sec) * nanosecondsPerSecond + now.tv_nsec);
        if (left <= 0) return;
        timespec interval;
        interval.tv_sec = static_cast<time_t>(left / nanosecondsPerSecond);
        interval.tv_nsec = static_cast<long>(left % nanosecondsPerSecond);
        // nanosleep rather than clock_nanosleep: ThreadSanitizer treats it as a blocking call
        // and delivers signals during it.
        nanosleep(&interval, nullptr);
    }
}
