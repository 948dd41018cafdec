/*
 * Backs the counter with CLOCK_MONOTONIC in nanoseconds, so the frequency is fixed at 10^9 and a
 * count converts straight back to a timespec for an absolute sleep; the wall-clock helpers use
 * time() instead.
 */
#include "platform/clock.h"

#include <cerrno>
#include <ctime>

namespace {
constexpr int64_t nanosecondsPerSecond = 1000000000;
}

int64_t counterFrequency() {
    return nanosecondsPerSecond;
}

int64_t counterNow() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * nanosecondsPerSecond + now.tv_nsec;
}

void sleepUntilCount(int64_t count) {
    timespec until;
    until.tv_sec = static_cast<time_t>(count / nanosecondsPerSecond);
    until.tv_nsec = static_cast<long>(count % nanosecondsPerSecond);
    // Because the deadline is absolute, a retry after an interruption still ends at the same
    // instant.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

std::string localTimeNow(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    return std::strftime(text, sizeof text, format, &local) > 0 ? text : "";
}

int64_t utcDaysSinceEpoch() {
    constexpr int64_t secondsPerDay = 86400;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // Integer division rounds toward zero, so negative times are rounded down by hand: -1 second
    // gives day -1, not 0.
    return now >= 0 ? now / secondsPerDay : -((-now + secondsPerDay - 1) / secondsPerDay);
}
