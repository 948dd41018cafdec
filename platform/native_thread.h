// Operating-system threads for the thread wrapper and the task pool: create, suspend, resume,
// kill, join, prioritise and name one thread, and put the calling thread to sleep.
//
// A NativeThread record is created with its thread and released by exactly one of
// joinNativeThread and killNativeThread. This implementation is POSIX (Linux):
// - Suspending another thread sends it a signal carrying the suspension's number; its handler
//   acknowledges and then waits on a futex until a resume releases that number or a kill is
//   requested. A thread suspending itself waits the same way without a signal. Suspensions nest:
//   as many resumes as suspends let the thread go on. suspendNativeThread returns only once the
//   thread has stopped, and no lock is held while anyone waits, so any sequence of suspends,
//   resumes and kills from any threads ends; a late signal, whose suspension was already
//   released, does not stop the thread.
// - Killing sends a signal whose handler jumps back to the thread's own start routine, which then
//   returns normally. The thread's body runs no further and its locals are not destroyed, yet the
//   thread ends through the ordinary exit path, so joining, the C library and the sanitizers all
//   see a normal end. Ending the thread on the spot instead (the raw exit system call) would leave
//   the C library and the sanitizers believing it still runs, and cancellation would run the
//   body's destructors and stop only at cancellation points. As with any forced end, a lock the
//   body holds stays held and memory only its locals point to is lost.
// The two signals are the real-time signals SIGRTMIN + 4 and SIGRTMIN + 6, which nothing else in
// the game uses. Under ThreadSanitizer a signal reaches a thread only when it calls into the C
// library, so a body that should be suspended or killed there must do so now and then (sleeping
// will do).
#pragma once

#include <cstdint>

struct NativeThread;

// A thread's body; its result is the thread's exit code, which nothing reads.
using NativeThreadEntry = unsigned (*)(void* parameter);

// Priorities on the scale the thread wrapper's callers use, with their nearest Linux nice values.
constexpr int32_t ThreadPriorityIdle = -15;         // nice 19
constexpr int32_t ThreadPriorityLowest = -2;        // nice 10
constexpr int32_t ThreadPriorityBelowNormal = -1;   // nice 5
constexpr int32_t ThreadPriorityNormal = 0;         // nice 0
constexpr int32_t ThreadPriorityAboveNormal = 1;    // nice -5
constexpr int32_t ThreadPriorityHighest = 2;        // nice -10
constexpr int32_t ThreadPriorityTimeCritical = 15;  // nice -20

// Called by the thread wrapper's start and by each task pool worker. Stores the new record in
// *handle before the thread starts, so the body may read its own handle, and returns once the
// thread is running. Returns false, with *handle null, when no thread could be created.
bool createNativeThread(NativeThreadEntry entry, void* parameter, NativeThread** handle);

// Called by the thread wrapper's suspend, from any thread including the target itself, also at
// the same time as other suspends and resumes of the same thread. Returns whether the thread is
// now stopped (false once its body has ended); a thread that suspends itself returns once
// another thread has resumed it.
bool suspendNativeThread(NativeThread* thread);

// Called by the thread wrapper's resume, from any thread. Undoes one suspension; returns false
// when the thread was not suspended.
bool resumeNativeThread(NativeThread* thread);

// Called by the thread wrapper's kill, never by the thread itself, and only once no other thread
// suspends or resumes it any more (it releases the record they would use): the caller's duty.
// Ends the thread without running its body any further, suspended or not, waits for it to be
// gone and releases the record. Returns false, keeping the record, when the thread could not be
// told to end.
bool killNativeThread(NativeThread* thread);

// Called by the thread wrapper's join and by the task pool's shut-down, never by the thread
// itself, and only once no other thread suspends or resumes it any more: waits for the body to
// return, then releases the record. Returns false, keeping the
// record, when called on the thread itself (it would wait for ever).
bool joinNativeThread(NativeThread* thread);

// Called by the thread wrapper's start and setPriority. Gives the thread the nice value listed
// beside the priority; returns false for another priority, for a thread whose body has ended, and
// when the system refuses (raising a priority may need privileges).
bool setNativeThreadPriority(NativeThread* thread, int32_t priority);

// Called by the thread wrapper's setName. Names the thread for debuggers and system tools, cut
// to the 15 bytes that the kernel keeps. Returns whether the system took the name.
bool setNativeThreadName(NativeThread* thread, const char* name);

// Called by any thread that wants to pause; sleeps the whole time even if signals interrupt it.
void sleepCurrentThread(uint32_t milliseconds);
