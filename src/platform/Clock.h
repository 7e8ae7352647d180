#pragma once
// The wall clock, behind a seam so that tests can stand at 23:59:07 and seeded runs never
// look at the real time.
#include <cstdint>
#include <memory>

namespace coral {

struct WallTime {
    int hour = 0;         // 0 .. 23, local time
    int minute = 0;
    int second = 0;
    int millisecond = 0;  // 0 .. 999
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual WallTime Now() const;           // local wall-clock time
    virtual std::uint64_t Ticks() const;    // a fast-moving count for seeding, in nanoseconds

    static Clock& Current();
    // Replaces the clock (tests); nullptr returns to the system clock. Returns the previous one.
    static Clock* Install(Clock* clock);
};

// A clock that stands still until told otherwise.
class FixedClock : public Clock {
public:
    explicit FixedClock(WallTime t = {}, std::uint64_t ticks = 0) : m_Time(t), m_nTicks(ticks) {}
    WallTime Now() const override { return m_Time; }
    std::uint64_t Ticks() const override { return m_nTicks; }
    void Set(WallTime t) { m_Time = t; }

private:
    WallTime m_Time;
    std::uint64_t m_nTicks;
};

// Installs a clock for the life of a scope.
class ScopedClock {
public:
    explicit ScopedClock(Clock& c) : m_pPrev(Clock::Install(&c)) {}
    ~ScopedClock() { Clock::Install(m_pPrev); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* m_pPrev;
};

}  // namespace coral
