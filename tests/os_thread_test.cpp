// The thread wrapper: start and join, suspend and resume, kill, priorities and names, and the
// handle's life. Every wait is bounded, and a watchdog ends the program if a test hangs.
#include "threads/os_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/debugger.h"
#include "platform/event.h"
#include "platform/native_thread.h"
#include "tests/support/wait_until.h"
#include "tests/support/watchdog.h"

namespace {

// Counts rounds until told to stop. It sleeps a little each round, which is also where signals
// reach it under ThreadSanitizer. The sentinel's destructor shows whether the body was unwound.
class CountingThread : public OsThread {
public:
    std::atomic<int64_t> rounds{0};
    std::atomic<bool> stopWanted{false};
    std::atomic<bool> bodyEnded{false};
    std::atomic<bool> unwound{false};

    void run() override {
        {
            struct Sentinel {
                std::atomic<bool>* unwound;
                ~Sentinel() { unwound->store(true); }
            } sentinel{&unwound};
            while (!stopWanted.load()) {
                rounds.fetch_add(1);
                sleep(1);
            }
        }
        bodyEnded.store(true);
    }

    void stopAndJoin() {
        stopWanted.store(true);
        while (resume()) {
        }
        join();
    }

    // A failed assertion leaves the thread running; it must not outlive this object.
    ~CountingThread() override { stopAndJoin(); }
};

// Answers questions about its own thread: the nice value and the name the system has for it.
class ReportingThread : public OsThread {
public:
    Event asked;
    Event answered;
    std::atomic<bool> quit{false};
    int niceValue = 0;
    char name[16] = {};

    void run() override {
        for (;;) {
            asked.wait();
            if (quit.load()) return;
            niceValue = getpriority(PRIO_PROCESS, 0);  // this thread's own value on Linux
            pthread_getname_np(pthread_self(), name, sizeof name);
            answered.set();
        }
    }

    bool report() {
        asked.set();
        return answered.waitFor(10000);
    }

    void quitAndJoin() {
        if (handle == nullptr) return;
        quit.store(true);
        asked.set();
        join();
    }

    ~ReportingThread() override { quitAndJoin(); }
};

class OsThreadTest : public ::testing::Test {
protected:
    Watchdog watchdog{120};
};

TEST_F(OsThreadTest, StartRunsTheBodyOnItsOwnThreadAndJoinReleasesTheHandle) {
    CountingThread thread;
    ASSERT_TRUE(thread.start());
    EXPECT_NE(thread.handle, nullptr);
    EXPECT_FALSE(thread.start()) << "a second start would lose the running thread";
    ASSERT_TRUE(waitUntil([&] { return thread.rounds.load() > 0; }));
    thread.stopAndJoin();
    EXPECT_EQ(thread.handle, nullptr);
    EXPECT_TRUE(thread.bodyEnded.load());
    EXPECT_TRUE(thread.unwound.load());
    // A joined wrapper can run its body again.
    thread.stopWanted.store(false);
    ASSERT_TRUE(thread.start());
    thread.stopAndJoin();
    EXPECT_EQ(thread.handle, nullptr);
}

TEST_F(OsThreadTest, EveryOperationOnANullHandleReportsFailureOrDoesNothing) {
    CountingThread thread;
    thread.join();
    EXPECT_EQ(thread.handle, nullptr);
    EXPECT_FALSE(thread.suspend());
    EXPECT_FALSE(thread.resume());
    EXPECT_FALSE(thread.kill());
    EXPECT_FALSE(thread.setPriority(ThreadPriorityNormal));
    thread.setName("nobody");
    EXPECT_EQ(thread.handle, nullptr);
    EXPECT_EQ(thread.rounds.load(), 0);
}

TEST_F(OsThreadTest, SuspendStopsProgressUntilEverySuspendIsResumed) {
    CountingThread thread;
    ASSERT_TRUE(thread.start());
    ASSERT_TRUE(waitUntil([&] { return thread.rounds.load() > 0; }));
    EXPECT_FALSE(thread.resume()) << "nothing to resume";

    ASSERT_TRUE(thread.suspend());
    // suspend returns once the thread has stopped, so the count is final while it stays stopped.
    const int64_t frozen = thread.rounds.load();
    ASSERT_TRUE(thread.suspend());
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(thread.rounds.load(), frozen);
    ASSERT_TRUE(thread.resume());
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(thread.rounds.load(), frozen) << "one suspension is still in force";

    ASSERT_TRUE(thread.resume());
    EXPECT_TRUE(waitUntil([&] { return thread.rounds.load() > frozen + 3; }));
    EXPECT_FALSE(thread.resume());

    thread.stopAndJoin();
    EXPECT_TRUE(thread.bodyEnded.load());
    EXPECT_FALSE(thread.suspend()) << "no thread any more";
}

TEST_F(OsThreadTest, SuspendAfterTheBodyHasReturnedReportsFailure) {
    CountingThread thread;
    thread.stopWanted.store(true);
    ASSERT_TRUE(thread.start());
    ASSERT_TRUE(waitUntil([&] { return thread.bodyEnded.load(); }));
    EXPECT_FALSE(thread.suspend());
    EXPECT_FALSE(thread.resume());
    thread.join();
    EXPECT_EQ(thread.handle, nullptr);
}

TEST_F(OsThreadTest, KillEndsTheThreadWithoutRunningItsBodyFurther) {
    enum class Before { Running, Suspended, BodyReturned };
    const struct {
        const char* name;
        Before before;
    } cases[] = {
        {"running", Before::Running},
        {"suspended", Before::Suspended},
        {"body returned", Before::BodyReturned},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        CountingThread thread;
        ASSERT_TRUE(thread.start());
        ASSERT_TRUE(waitUntil([&] { return thread.rounds.load() > 0; }));
        if (testCase.before == Before::Suspended) {
            ASSERT_TRUE(thread.suspend());
        }
        if (testCase.before == Before::BodyReturned) {
            thread.stopWanted.store(true);
            ASSERT_TRUE(waitUntil([&] { return thread.bodyEnded.load(); }));
        }

        ASSERT_TRUE(thread.kill());
        EXPECT_EQ(thread.handle, nullptr);
        // kill returns once the thread is gone: nothing of the body can run after it.
        const int64_t rounds = thread.rounds.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(thread.rounds.load(), rounds);
        const bool returned = testCase.before == Before::BodyReturned;
        EXPECT_EQ(thread.bodyEnded.load(), returned);
        EXPECT_EQ(thread.unwound.load(), returned) << "a killed body is not unwound";

        thread.join();  // does nothing now
        EXPECT_FALSE(thread.kill());
        EXPECT_EQ(thread.handle, nullptr);
    }
}

TEST_F(OsThreadTest, SetPriorityAppliesTheNearestNiceValueOrReportsThatItCouldNot) {
    ReportingThread thread;
    ASSERT_TRUE(thread.start());
    ASSERT_TRUE(thread.report());
    EXPECT_EQ(thread.niceValue, 0) << "start gives the normal priority";

    // Lowering a priority is always allowed; each step lowers it further.
    const struct {
        int32_t priority;
        int niceValue;
    } lowered[] = {
        {ThreadPriorityBelowNormal, 5},
        {ThreadPriorityLowest, 10},
        {ThreadPriorityIdle, 19},
    };
    for (const auto& step : lowered) {
        SCOPED_TRACE(step.priority);
        ASSERT_TRUE(thread.setPriority(step.priority));
        ASSERT_TRUE(thread.report());
        EXPECT_EQ(thread.niceValue, step.niceValue);
    }

    for (int32_t unknown : {3, -3, 16, -16, 100}) {
        SCOPED_TRACE(unknown);
        EXPECT_FALSE(thread.setPriority(unknown));
    }
    ASSERT_TRUE(thread.report());
    EXPECT_EQ(thread.niceValue, 19) << "a refused priority changes nothing";

    // Raising needs a privilege the test may not have: the result must tell which happened.
    const bool raised = thread.setPriority(ThreadPriorityAboveNormal);
    ASSERT_TRUE(thread.report());
    EXPECT_EQ(thread.niceValue, raised ? -5 : 19);

    thread.quitAndJoin();
}

TEST_F(OsThreadTest, SetNameNamesTheThreadOnlyForAnAttachedDebugger) {
    ReportingThread thread;
    ASSERT_TRUE(thread.start());
    ASSERT_TRUE(thread.report());
    const std::string inherited = thread.name;

    thread.setName("enemy-waves");
    ASSERT_TRUE(thread.report());
    EXPECT_EQ(std::string(thread.name), debuggerAttached() ? "enemy-waves" : inherited);

    // The naming itself keeps the 15 bytes that the kernel stores.
    ASSERT_TRUE(setNativeThreadName(thread.handle, "starfield-and-explosions"));
    ASSERT_TRUE(thread.report());
    EXPECT_STREQ(thread.name, "starfield-and-e");

    thread.quitAndJoin();
}

// A body for the sequences below: it counts rounds either flat out (with a zero sleep each round,
// which is where signals reach it under ThreadSanitizer) or sleeping 1 ms a round, and may suspend
// itself now and then, counting the suspensions it has asked for.
class BusyThread : public OsThread {
public:
    enum class Body { Spinning, Sleeping };
    Body body;
    bool suspendsItself;
    std::atomic<int64_t> rounds{0};
    std::atomic<bool> stopWanted{false};
    std::atomic<bool> bodyEnded{false};
    std::atomic<int> ownSuspensions{0};

    BusyThread(Body body, bool suspendsItself) : body(body), suspendsItself(suspendsItself) {}

    void run() override {
        std::minstd_rand dice(static_cast<unsigned>(rounds.load() + 1));
        while (!stopWanted.load()) {
            rounds.fetch_add(1);
            if (body == Body::Spinning) {
                // A zero sleep: a system call that ThreadSanitizer watches, unlike a yield.
                const timespec none = {0, 0};
                nanosleep(&none, nullptr);
            } else {
                sleep(1);
            }
            if (suspendsItself && dice() % 8 == 0) {
                ownSuspensions.fetch_add(1);
                suspend();
            }
        }
        bodyEnded.store(true);
    }

    // Lets the body end, resuming whatever holds it (its own suspensions included, even one it
    // asks for meanwhile), and waits for it.
    void finish() {
        if (handle == nullptr) return;
        stopWanted.store(true);
        while (!bodyEnded.load()) {
            resume();
            std::this_thread::yield();
        }
        while (resume()) {
        }
        join();
    }

    ~BusyThread() override { finish(); }
};

// Plays one sequence on a fresh thread: 'S' suspend, 'R' resume, 'K' kill, 'W' a short wait.
// Each suspend must succeed and, while the caller's suspensions are in force, the body must not
// move; each resume succeeds exactly when the caller has one to undo. After the sequence the
// thread is killed if it was, else let go and joined. Returns false on the first broken promise.
::testing::AssertionResult playSequence(const std::string& steps, BusyThread::Body body) {
    BusyThread thread(body, false);
    if (!thread.start()) return ::testing::AssertionFailure() << "no thread";
    int held = 0;
    int64_t frozenAt = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (held > 0 && thread.rounds.load() != frozenAt) {
            return ::testing::AssertionFailure()
                   << "the body moved while suspended, before step " << i;
        }
        switch (steps[i]) {
            case 'S':
                if (!thread.suspend()) {
                    return ::testing::AssertionFailure() << "suspend failed at step " << i;
                }
                if (held++ == 0) frozenAt = thread.rounds.load();
                break;
            case 'R':
                if (thread.resume() != (held > 0)) {
                    return ::testing::AssertionFailure()
                           << "resume gave the wrong answer at step " << i;
                }
                if (held > 0) --held;
                break;
            case 'K':
                if (!thread.kill()) return ::testing::AssertionFailure() << "kill failed";
                if (thread.bodyEnded.load()) return ::testing::AssertionFailure() << "body ended";
                return ::testing::AssertionSuccess();
            case 'W':
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                break;
        }
    }
    // Let go, the body must run on.
    while (held-- > 0) {
        if (!thread.resume()) return ::testing::AssertionFailure() << "final resume failed";
    }
    if (thread.resume()) return ::testing::AssertionFailure() << "resumed more than suspended";
    const int64_t before = thread.rounds.load();
    if (!waitUntil([&] { return thread.rounds.load() > before + 1; })) {
        return ::testing::AssertionFailure() << "the body stays stopped after the last resume";
    }
    thread.finish();
    return ::testing::AssertionSuccess();
}

TEST_F(OsThreadTest, SequencesOfSuspendResumeAndKillEndAndNest) {
    const char* sequences[] = {
        "S",    // right after start
        "SRS",  // the sequence that once waited for ever
        "SRSRSR",     "SRSRSRSRSRSR",
        "SSRSRRSR",  // nested
        "SSSRRRSSRR",
        "SRSK",  // killed while suspended again
        "SSRK",       "SRSRSRK",
        "RRSRR",  // resumes with nothing to undo
        "SWRSWRSWR",  "K",
    };
    for (BusyThread::Body body : {BusyThread::Body::Spinning, BusyThread::Body::Sleeping}) {
        for (const char* steps : sequences) {
            SCOPED_TRACE(::testing::Message()
                         << steps
                         << (body == BusyThread::Body::Spinning ? " spinning" : " sleeping"));
            for (int repeat = 0; repeat < 20; ++repeat) {
                ASSERT_TRUE(playSequence(steps, body)) << "repeat " << repeat;
            }
        }
    }
}

TEST_F(OsThreadTest, ABodyThatSuspendsItselfIsResumedByAnotherThread) {
    BusyThread thread(BusyThread::Body::Spinning, true);
    ASSERT_TRUE(thread.start());
    int resumed = 0;
    while (resumed < 50) {
        // Waits until the body has stopped itself once more than it was let go, then lets it go.
        // (Not "once more than when last looked": a body let go may stop again before the look.)
        ASSERT_TRUE(waitUntil([&] { return thread.ownSuspensions.load() > resumed; }));
        while (!thread.resume()) std::this_thread::yield();
        ++resumed;
    }
    thread.stopWanted.store(true);
    thread.finish();
    EXPECT_TRUE(thread.bodyEnded.load());
}

// Random sequences of every kind: the owner alone, checking that each suspension holds; the
// owner with a second thread suspending and resuming at the same time; a body that suspends
// itself among them. Ends with a kill or a join. Every sequence must end: the watchdog fails the
// run if one waits for ever.
TEST_F(OsThreadTest, ThousandsOfRandomSequencesAllEnd) {
    constexpr int sequenceCount = 3000;
    constexpr int longestSequence = 14;
    std::minstd_rand dice(20261212);
    const auto started = std::chrono::steady_clock::now();
    int suspends = 0, kills = 0;
    for (int sequence = 0; sequence < sequenceCount; ++sequence) {
        const auto body = dice() % 2 ? BusyThread::Body::Spinning : BusyThread::Body::Sleeping;
        const int kind =
            static_cast<int>(dice() % 3);  // 0 alone, 1 with a helper, 2 self-suspending
        std::string steps;
        const int length = 1 + static_cast<int>(dice() % longestSequence);
        for (int i = 0; i < length; ++i) steps += "SSRRW"[dice() % 5];
        if (dice() % 3 == 0) steps += 'K';
        SCOPED_TRACE(::testing::Message()
                     << "sequence " << sequence << " kind " << kind << " " << steps);
        suspends += static_cast<int>(std::count(steps.begin(), steps.end(), 'S'));
        kills += steps.back() == 'K';
        if (kind == 0) {
            ASSERT_TRUE(playSequence(steps, body));
            continue;
        }

        BusyThread thread(body, kind == 2);
        ASSERT_TRUE(thread.start());
        // A helper suspends and resumes the same thread meanwhile, undoing all it did before the
        // owner ends the thread.
        std::thread helper;
        if (kind == 1) {
            const unsigned helperSeed = dice();
            helper = std::thread([&thread, helperSeed] {
                std::minstd_rand helperDice(helperSeed);
                int held = 0;
                for (int i = 0; i < 8; ++i) {
                    if (helperDice() % 2) {
                        if (thread.suspend()) ++held;
                    } else if (held > 0 && thread.resume()) {
                        --held;
                    }
                }
                while (held-- > 0) thread.resume();
            });
        }
        int held = 0;
        bool killed = false;
        for (char step : steps) {
            if (step == 'S') {
                ASSERT_TRUE(thread.suspend());
                ++held;
            } else if (step == 'R' && held > 0) {
                // A self-suspending body may have let a suspension go that the owner counts:
                // only the total matters here.
                thread.resume();
                --held;
            } else if (step == 'W') {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            } else if (step == 'K') {
                if (helper.joinable()) helper.join();
                ASSERT_TRUE(thread.kill());
                killed = true;
            }
        }
        if (helper.joinable()) helper.join();
        if (!killed) {
            thread.finish();
            EXPECT_TRUE(thread.bodyEnded.load());
        }
        EXPECT_EQ(thread.handle, nullptr);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%d random sequences (%d suspends, %d kills) in %.2f s\n", sequenceCount, suspends,
                kills, seconds);
}

}  // namespace
