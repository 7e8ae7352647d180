#include "platform/Random.h"

#include "platform/Clock.h"

namespace coral {

Rng::Rng(std::uint64_t seed, std::uint64_t stream) : m_nInc((stream << 1U) | 1U) {
    NextU32();
    m_nState += seed;
    NextU32();
}

float Rng::Range(float a, float b) {
    // 24 random bits over 2^24 - 1 steps reach both ends exactly.
    constexpr float kSteps = 16777215.0F;
    float t = static_cast<float>(NextU32() >> 8U) / kSteps;
    return a + (b - a) * t;
}

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30U)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27U)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31U);
}

// C++ leaves the order of two calls in one expression open, and GCC and clang take them in
// opposite orders. Every draw in this file is its own statement, in the order GCC took them
// when the game's seeded runs were first recorded, so one seed is one game whatever compiler
// built it: here the stream is drawn before the seed.
Rng SplitMixRng(std::uint64_t& x) {
    const std::uint64_t stream = SplitMix(x);
    const std::uint64_t seed = SplitMix(x);
    return Rng(seed, stream);
}
}  // namespace

RandomSource::RandomSource() {
    std::uint64_t x = Clock::Current().Ticks();
    m_Shared = SplitMixRng(x);
    m_Derive = SplitMixRng(x);
}

RandomSource::RandomSource(std::uint64_t seed) { Reseed(seed); }

void RandomSource::Reseed(std::uint64_t seed) {
    std::uint64_t x = seed;
    m_Shared = SplitMixRng(x);
    m_Derive = SplitMixRng(x);
    m_bSeeded = true;
    m_nCounter = 0;
}

std::uint64_t RandomSource::NextDerivedSeed() {
    // The high half is drawn first (see SplitMixRng).
    const std::uint64_t high = m_Derive.NextU32();
    const std::uint64_t low = m_Derive.NextU32();
    return (high << 32U) | low;
}

Rng RandomSource::ClockSeeded() {
    if (m_bSeeded) {
        std::uint64_t s = NextDerivedSeed();
        return Rng(s, NextDerivedSeed());
    }
    // The counter keeps two generators made in the same tick apart.
    std::uint64_t x = Clock::Current().Ticks() ^ (++m_nCounter * 0x9e3779b97f4a7c15ULL);
    return SplitMixRng(x);
}

Rng RandomSource::MillisecondSeeded() {
    int ms = m_bSeeded ? m_Derive.Next(1000) : Clock::Current().Now().millisecond;
    return Rng(static_cast<std::uint64_t>(ms));
}

RandomSource& RandomSource::Global() {
    static RandomSource source;
    return source;
}

}  // namespace coral
