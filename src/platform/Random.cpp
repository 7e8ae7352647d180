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
}  // namespace

RandomSource::RandomSource() {
    std::uint64_t x = Clock::Current().Ticks();
    m_Shared = Rng(SplitMix(x), SplitMix(x));
    m_Derive = Rng(SplitMix(x), SplitMix(x));
}

RandomSource::RandomSource(std::uint64_t seed) { Reseed(seed); }

void RandomSource::Reseed(std::uint64_t seed) {
    std::uint64_t x = seed;
    m_Shared = Rng(SplitMix(x), SplitMix(x));
    m_Derive = Rng(SplitMix(x), SplitMix(x));
    m_bSeeded = true;
    m_nCounter = 0;
}

std::uint64_t RandomSource::NextDerivedSeed() {
    return (std::uint64_t{m_Derive.NextU32()} << 32U) | m_Derive.NextU32();
}

Rng RandomSource::ClockSeeded() {
    if (m_bSeeded) {
        std::uint64_t s = NextDerivedSeed();
        return Rng(s, NextDerivedSeed());
    }
    // The counter keeps two generators made in the same tick apart.
    std::uint64_t x = Clock::Current().Ticks() ^ (++m_nCounter * 0x9e3779b97f4a7c15ULL);
    return Rng(SplitMix(x), SplitMix(x));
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
