#include "platform/native_thread.h"

#include <errno.h>
#include <linux/futex.h>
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
#include <cstdint>
#include <cstring>
#include <mutex>

struct NativeThread {
    pthread_t thread;
    pid_t kernelId;  // written by the thread before it reports itself started
    NativeThreadEntry entry;
    void* parameter;
    sem_t started;  // posted once by the thread when it can take signals
    // Orders suspend, resume and priority calls from every thread. Held only briefly, with the
    // control signals blocked, and never while waiting: a thread stopped or ended by a signal
    // never holds it.
    std::mutex control;
    int32_t suspendCount = 0;        // guarded by control
    uint64_t currentSuspension = 0;  // guarded by control: the number of the latest suspension
    // Every suspension that takes the count from 0 gets the next number, carried by its signal.
    // The thread stays stopped while its number is above `released`, which resume raises to the
    // number in force when the count returns to 0. A signal that arrives late, after its
    // suspension was released, therefore never stops the thread, and one that is still blocked
    // while the thread is stopped for an earlier number is taken as soon as that one ends.
    std::atomic<uint64_t> released{0};
    // The highest number the thread has stopped for (or, if it was already released, did not
    // need to).
    std::atomic<uint64_t> acknowledged{0};
    // Futex words, so that a stopped thread waits and is woken by system calls alone (see
    // park): `releases` counts the raises of `released` and kill requests, `changes` counts the
    // acknowledgements and the body's end.
    std::atomic<uint32_t> releases{0};
    std::atomic<uint32_t> changes{0};
    std::atomic<bool> killRequested{false};
    std::atomic<bool> landingReady{false};  // exitPoint is valid: the body may be running
    std::atomic<bool> finished{false};      // the body is over and the signals are blocked
    sigjmp_buf exitPoint;
};

namespace {
thread_local NativeThread* currentThread = nullptr;

int suspendSignal;
int killSignal;
sigset_t controlSignals;  // the two signals above
std::once_flag handlersInstalled;

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "a futex word is 32 bits");

uint32_t* futexWord(std::atomic<uint32_t>* word) {
    return reinterpret_cast<uint32_t*>(word);
}

// Wakes every thread waiting for the word to change.
void wakeAll(std::atomic<uint32_t>* word) {
    syscall(SYS_futex, futexWord(word), FUTEX_WAKE_PRIVATE, INT32_MAX, nullptr, nullptr, 0);
}

// Waits until the word no longer holds `seen`, a signal arrives or the bound (if any) passes.
void waitForChange(std::atomic<uint32_t>* word, uint32_t seen, const timespec* bound) {
    syscall(SYS_futex, futexWord(word), FUTEX_WAIT_PRIVATE, seen, bound, nullptr, 0);
}

void acknowledge(NativeThread* self, uint64_t number) {
    uint64_t seen = self->acknowledged.load();
    while (seen < number && !self->acknowledged.compare_exchange_weak(seen, number)) {
    }
    self->changes.fetch_add(1);
    wakeAll(&self->changes);
}

// Stops the calling thread until suspension `number` is released or a kill is requested.
// System calls only, no C library call: it runs in a signal handler, and under ThreadSanitizer
// a library call there, or a signal that arrives while the thread waits in one, can leave the
// thread with every signal blocked for good. For the same reason resume wakes the thread
// through the futex rather than with a signal.
void park(NativeThread* self, uint64_t number) {
    for (;;) {
        const uint32_t seen = self->releases.load();
        if (self->released.load() >= number || self->killRequested.load()) return;
        waitForChange(&self->releases, seen, nullptr);
    }
}

// Runs on the thread being suspended; errno is left as it was found.
void onSuspendSignal(int, siginfo_t* info, void*) {
    const int savedErrno = errno;
    NativeThread* self = currentThread;
    if (self != nullptr) {
        const uint64_t number = reinterpret_cast<uintptr_t>(info->si_value.sival_ptr);
        acknowledge(self, number);
        park(self, number);
    }
    errno = savedErrno;
}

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

void installHandler(int signal, void (*handler)(int, siginfo_t*, void*),
                    const sigset_t& alsoBlocked) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = handler;
    action.sa_mask = alsoBlocked;
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    sigaction(signal, &action, nullptr);
}

void installHandlers() {
    suspendSignal = SIGRTMIN + 4;
    killSignal = SIGRTMIN + 6;
    sigemptyset(&controlSignals);
    sigaddset(&controlSignals, suspendSignal);
    sigaddset(&controlSignals, killSignal);
    sigset_t none;
    sigemptyset(&none);
    // A stopped thread waits inside the suspend handler, where a kill must still reach it.
    installHandler(suspendSignal, onSuspendSignal, none);  // with the suspension's number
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
    // The thread starts with the control signals blocked (see createNativeThread). A blocking
    // call before they are let in makes ThreadSanitizer set up its record of the thread's
    // signals, which it does on first use: a signal that arrived while it did so would be lost.
    const timespec none = {0, 0};
    nanosleep(&none, nullptr);
    pthread_sigmask(SIG_UNBLOCK, &controlSignals, nullptr);
    sem_post(&self->started);
    runBody(self);
    // After this no handler of ours runs on this thread, so a suspend that comes too late sees
    // finished and gives up instead of waiting for an acknowledgement.
    pthread_sigmask(SIG_BLOCK, &controlSignals, nullptr);
    self->finished.store(true);
    self->changes.fetch_add(1);
    wakeAll(&self->changes);
    return nullptr;
}

void release(NativeThread* thread) {
    sem_destroy(&thread->started);
    delete thread;
}

bool isCallingThread(const NativeThread* thread) {
    return pthread_equal(thread->thread, pthread_self()) != 0;
}

// Blocks the control signals on the calling thread for its lifetime, so that a thread holding a
// record's control lock is never stopped or ended with it held.
class ControlSignalsBlocked {
public:
    ControlSignalsBlocked() { pthread_sigmask(SIG_BLOCK, &controlSignals, &previous); }
    ~ControlSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
    ControlSignalsBlocked(const ControlSignalsBlocked&) = delete;
    ControlSignalsBlocked& operator=(const ControlSignalsBlocked&) = delete;

private:
    sigset_t previous;
};

// A bound on each wait for a change, so that a missed wake-up costs no more than this.
constexpr long changeWaitNanoseconds = 10 * 1000 * 1000;

// Waits, holding no lock, until the thread has stopped for suspension `number`, or its body has
// ended first. Returns whether it stopped. Several threads may wait at once.
bool awaitAcknowledgement(NativeThread* thread, uint64_t number) {
    for (;;) {
        const uint32_t seen = thread->changes.load();
        if (thread->acknowledged.load() >= number) return true;
        if (thread->finished.load()) return false;
        const timespec bound = {0, changeWaitNanoseconds};
        waitForChange(&thread->changes, seen, &bound);
    }
}

// A thread that suspended itself and was woken by a kill request: the kill signal ends it as
// soon as it reaches the thread, at once on a plain build, at the next blocking library call
// under ThreadSanitizer. Nothing of the body runs meanwhile.
[[noreturn]] void awaitKill() {
    for (;;) sleepCurrentThread(1);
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
    *handle = thread;
    int created;
    {
        ControlSignalsBlocked blocked;  // inherited by the new thread
        created = pthread_create(&thread->thread, nullptr, threadMain, thread);
    }
    if (created != 0) {
        *handle = nullptr;
        release(thread);
        return false;
    }
    waitForPost(&thread->started);
    return true;
}

bool suspendNativeThread(NativeThread* thread) {
    if (thread == nullptr) return false;
    uint64_t number = 0;
    bool send = false;
    {
        ControlSignalsBlocked blocked;
        std::lock_guard<std::mutex> guard(thread->control);
        if (thread->finished.load()) return false;
        if (thread->suspendCount++ == 0) {
            number = ++thread->currentSuspension;
            send = true;
        } else {
            // Already suspended, or about to be: wait for that suspension below.
            number = thread->currentSuspension;
        }
    }
    // From here on no lock is held, so every other thread may resume or suspend meanwhile.
    if (isCallingThread(thread)) {
        // The thread stops itself where it is, without a signal, until another thread resumes it.
        acknowledge(thread, number);
        park(thread, number);
        if (thread->killRequested.load()) awaitKill();
        return true;
    }
    if (send) {
        sigval value;
        value.sival_ptr = reinterpret_cast<void*>(static_cast<uintptr_t>(number));
        const int sent = pthread_sigqueue(thread->thread, suspendSignal, value);
        // Only a thread that has already ended refuses the signal; then the wait fails at once.
        assert((sent == 0 || sent == ESRCH) && "the suspend signal could not be queued");
        static_cast<void>(sent);
    }
    if (awaitAcknowledgement(thread, number)) return true;
    // The body ended before it could stop: undo this suspension's share of the count, unless a
    // resume has already taken it back.
    ControlSignalsBlocked blocked;
    std::lock_guard<std::mutex> guard(thread->control);
    if (thread->currentSuspension == number && thread->suspendCount > 0 &&
        --thread->suspendCount == 0) {
        thread->released.store(number);
        thread->releases.fetch_add(1);
        wakeAll(&thread->releases);
    }
    return false;
}

bool resumeNativeThread(NativeThread* thread) {
    if (thread == nullptr) return false;
    ControlSignalsBlocked blocked;
    std::lock_guard<std::mutex> guard(thread->control);
    if (thread->suspendCount == 0) return false;
    if (--thread->suspendCount == 0) {
        thread->released.store(thread->currentSuspension);
        thread->releases.fetch_add(1);
        wakeAll(&thread->releases);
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
    // A stopped thread wakes to take it; one stopped outside its body ends on its own.
    thread->releases.fetch_add(1);
    wakeAll(&thread->releases);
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
    ControlSignalsBlocked blocked;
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
