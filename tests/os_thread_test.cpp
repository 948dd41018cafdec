// The thread wrapper: start and join, suspend and resume, kill, priorities and names, and the
// handle's life. Every wait is bounded, and a watchdog ends the program if a test hangs.
#include "threads/os_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/debugger.h"
#include "platform/event.h"
#include "platform/native_thread.h"
#include "tests/support/watchdog.h"

namespace {

template <typename Condition>
bool waitUntil(Condition condition, int milliseconds = 10000) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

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

}  // namespace
