// The task pool: order of the stack, every task run exactly once per cycle, the limits, creating
// and shutting down the pool, and the extra cycle of a worker woken while it was draining. A
// watchdog ends the program if runAll (which has no time-out) ever hangs.
#include "threads/task_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "tests/support/wait_until.h"
#include "tests/support/watchdog.h"

namespace {

// Notes the order in which tasks ran and the thread each ran on.
struct RunLog {
    std::mutex mutex;
    std::vector<char> order;
    std::vector<std::thread::id> threads;
};

class LoggingTask : public Task {
public:
    LoggingTask(char name, RunLog* log) : name(name), log(log) {}
    void run() override {
        std::lock_guard<std::mutex> lock(log->mutex);
        log->order.push_back(name);
        log->threads.push_back(std::this_thread::get_id());
    }

private:
    char name;
    RunLog* log;
};

// Counts its runs in plain integers: the main thread reads them after runAll, so a task still
// running (or run twice at once) is a data race that ThreadSanitizer reports.
class CountingTask : public Task {
public:
    int started = 0;
    int finished = 0;
    unsigned sum = 0;
    void run() override {
        ++started;
        for (unsigned i = 0; i < 200; ++i) sum += i * static_cast<unsigned>(started);
        ++finished;
    }
};

// Wakes worker 0 again while it is still draining the stack, and notes whether the wake was
// kept: nothing can consume it while this task runs on that worker.
class RewakingTask : public Task {
public:
    bool wakeKept = false;
    void run() override {
        TaskThread& worker = TaskPool::instance->workers[0];
        worker.wake();
        wakeKept = worker.wakeEvent.isSet();
    }
};

class TaskPoolTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TaskPool::instance, nullptr); }
    void TearDown() override {
        TaskPool::destroy();
        EXPECT_EQ(TaskPool::instance, nullptr);
    }

    // Adds every task, runs one cycle and checks that each ran exactly once and has returned.
    static void runCycle(TaskPool* pool, std::vector<CountingTask>& tasks, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            tasks[i].started = tasks[i].finished = 0;
            ASSERT_TRUE(pool->add(&tasks[i]));
        }
        pool->runAll();
        EXPECT_EQ(pool->taskCount, 0u);
        for (size_t i = 0; i < count; ++i) {
            ASSERT_EQ(tasks[i].started, 1) << "task " << i << " of " << count;
            ASSERT_EQ(tasks[i].finished, 1) << "task " << i << " of " << count;
        }
    }

    Watchdog watchdog{240};
};

TEST_F(TaskPoolTest, OneWorkerRunsTheStackLastInFirstOut) {
    TaskPool* pool = TaskPool::create(1);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(TaskPool::instance, pool);
    RunLog log;
    LoggingTask a('A', &log), b('B', &log), c('C', &log);
    ASSERT_TRUE(pool->add(&a));
    ASSERT_TRUE(pool->add(&b));
    ASSERT_TRUE(pool->add(&c));
    pool->runAll();
    EXPECT_EQ(std::string(log.order.begin(), log.order.end()), "CBA");
    ASSERT_EQ(log.threads.size(), 3u);
    EXPECT_NE(log.threads[0], std::this_thread::get_id()) << "tasks run on the worker";
    EXPECT_EQ(log.threads[1], log.threads[0]);
    EXPECT_EQ(log.threads[2], log.threads[0]);
    EXPECT_EQ(pool->taskCount, 0u);
}

TEST_F(TaskPoolTest, EveryTaskOfEveryCycleRunsExactlyOnce) {
    std::vector<CountingTask> tasks(TaskPool::maxTasks);
    for (uint32_t workers : {2u, 8u}) {
        SCOPED_TRACE(workers);
        TaskPool* pool = TaskPool::create(workers);
        ASSERT_NE(pool, nullptr);
        for (size_t cycle = 0; cycle < 150; ++cycle) {
            // Full stacks, empty ones and the sizes between.
            const size_t count = cycle % 3 == 0 ? TaskPool::maxTasks : (cycle * 37) % 300;
            runCycle(pool, tasks, count);
            if (HasFatalFailure()) return;
        }
        TaskPool::destroy();
    }
}

TEST_F(TaskPoolTest, RunAllOnAnEmptyStackReturns) {
    TaskPool* pool = TaskPool::create(4);
    ASSERT_NE(pool, nullptr);
    for (int cycle = 0; cycle < 20; ++cycle) pool->runAll();
    // The workers are still in step: a real cycle afterwards runs every task.
    std::vector<CountingTask> tasks(40);
    runCycle(pool, tasks, tasks.size());
}

TEST_F(TaskPoolTest, WithNoWorkersRunAllReturnsAndTheTasksStay) {
    TaskPool* pool = TaskPool::create(0);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->workerCount, 0u);
    EXPECT_EQ(pool->workers, nullptr);
    CountingTask task;
    ASSERT_TRUE(pool->add(&task));
    pool->runAll();
    EXPECT_EQ(pool->taskCount, 1u);
    EXPECT_EQ(task.started, 0);
}

TEST_F(TaskPoolTest, TheLimitsAreRefusedInsteadOfOverrun) {
    EXPECT_EQ(TaskPool::create(TaskPool::maxWorkers + 1), nullptr);
    EXPECT_EQ(TaskPool::instance, nullptr);

    TaskPool* pool = TaskPool::create(TaskPool::maxWorkers);
    ASSERT_NE(pool, nullptr);
    std::vector<CountingTask> tasks(TaskPool::maxTasks + 1);
    for (size_t i = 0; i < TaskPool::maxTasks; ++i) ASSERT_TRUE(pool->add(&tasks[i]));
    EXPECT_FALSE(pool->add(&tasks[TaskPool::maxTasks]));
    EXPECT_EQ(pool->taskCount, TaskPool::maxTasks);
    pool->runAll();
    EXPECT_EQ(tasks[TaskPool::maxTasks].started, 0);
    // A null task would end a worker's cycle as if the stack were empty.
    EXPECT_FALSE(pool->add(nullptr));
    EXPECT_EQ(pool->taskCount, 0u);
    runCycle(pool, tasks, TaskPool::maxTasks);
}

TEST_F(TaskPoolTest, ThereIsOnePoolAtATimeAndDestroyAllowsANewOne) {
    TaskPool* first = TaskPool::create(2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TaskPool::create(2), nullptr);
    EXPECT_EQ(TaskPool::instance, first);

    TaskPool::destroy();
    EXPECT_EQ(TaskPool::instance, nullptr);
    TaskPool::destroy();  // nothing left to destroy

    TaskPool* second = TaskPool::create(3);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(TaskPool::instance, second);
    std::vector<CountingTask> tasks(100);
    runCycle(second, tasks, tasks.size());
}

TEST_F(TaskPoolTest, AWorkerWokenWhileDrainingMakesOneMoreCycle) {
    TaskPool* pool = TaskPool::create(1);
    ASSERT_NE(pool, nullptr);
    RewakingTask rewake;
    ASSERT_TRUE(pool->add(&rewake));
    pool->runAll();
    EXPECT_TRUE(rewake.wakeKept) << "a wake during the cycle is kept, not lost";
    // The kept wake starts one more, empty cycle once the worker has reported done; only the
    // worker consumes its wake. (That cycle's done may merge with the first, so it is not
    // counted here.)
    EXPECT_TRUE(waitUntil([&] { return !pool->workers[0].wakeEvent.isSet(); }));
}

}  // namespace
