/*
 * Reads the system clock for the time of day and the steady clock for ticks, and keeps one current
 * clock for the whole process.
 */
#include "platform/Clock.h"

#include <chrono>
#include <ctime>

namespace coral {

WallTime Clock::Now() const {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // Taken from the same reading as the seconds, so both describe one instant.
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return WallTime{local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms)};
}

std::uint64_t Clock::Ticks() const {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace {
Clock g_SystemClock;
Clock* g_pClock = &g_SystemClock;
}  // namespace

Clock& Clock::Current() { return *g_pClock; }

Clock* Clock::Install(Clock* clock) {
    // The pointer is not owned, so an installed clock must outlive its use.
    Clock* prev = g_pClock;
    g_pClock = clock != nullptr ? clock : &g_SystemClock;
    return prev;
}

}  // namespace coral
