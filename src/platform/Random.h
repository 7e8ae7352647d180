#pragma once
// Random numbers for the whole game. Every draw goes through an Rng, and every Rng comes
// from a RandomSource, so one seed makes a whole run reproducible (tests, --seed, the
// table tool's simulations) while the product seeds from the clock as players expect.
#include <cstdint>

namespace coral {

// PCG32: small, fast, and good enough for a game whose draws are never adversarial.
class Rng {
public:
    explicit Rng(std::uint64_t seed = 0x853c49e6748fea9bULL, std::uint64_t stream = 0xda3e39cb94b95bdbULL);

    std::uint32_t NextU32() {
        std::uint64_t old = m_nState;
        m_nState = old * kMul + m_nInc;
        auto xorshifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
        auto rot = static_cast<std::uint32_t>(old >> 59U);
        return (xorshifted >> rot) | (xorshifted << ((32U - rot) & 31U));
    }

    // Moves on as `n` calls of NextU32 would, in a few steps: the state's step is affine, and
    // so is any number of them.
    void Skip(std::uint64_t n) {
        std::uint64_t mul = 1, add = 0;  // n steps so far: state * mul + add
        std::uint64_t stepMul = kMul, stepAdd = m_nInc;
        for (; n != 0; n >>= 1U) {
            if (n & 1U) {
                mul *= stepMul;
                add = add * stepMul + stepAdd;
            }
            stepAdd *= stepMul + 1;
            stepMul *= stepMul;
        }
        m_nState = m_nState * mul + add;
    }

    // Uniform over [0, n); 0 when n <= 0. Unbiased (Lemire's multiply and reject).
    int Next(int n) {
        if (n <= 0) return 0;
        return static_cast<int>(Below(static_cast<std::uint32_t>(n)));
    }

    // Uniform over [a, b) with b excluded; a when the range is empty. Spans past 2^31 take the
    // same unbiased draw: a plain remainder would make the low part of such a range come up
    // twice as often.
    [[gnu::always_inline]] int Range(int a, int b) {
        if (b <= a) return a;
        const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
        return static_cast<int>(a + static_cast<std::int64_t>(Below(span)));
    }

    // Uniform over [a, b] with both ends included.
    float Range(float a, float b);

    // Uniform over [0, 1).
    double NextDouble() { return static_cast<double>(NextU32() >> 5U) * (1.0 / 134217728.0); }

private:
    static constexpr std::uint64_t kMul = 6364136223846793005ULL;
    // Uniform over [0, bound), bound > 0. The first product nearly always stands, and that
    // much is small enough to go inline even into the long loops that draw at every spin,
    // where the compiler would otherwise call it.
    [[gnu::always_inline]] std::uint32_t Below(std::uint32_t bound) {
        std::uint64_t m = std::uint64_t{NextU32()} * bound;
        if (static_cast<std::uint32_t>(m) < bound) [[unlikely]]
            m = Redraw(m, bound);
        return static_cast<std::uint32_t>(m >> 32U);
    }
    // Below's product `m` fell where it might be biased: redrawn while it lies under the
    // threshold.
    [[gnu::noinline]] std::uint64_t Redraw(std::uint64_t m, std::uint32_t bound) {
        const std::uint32_t threshold = (0U - bound) % bound;
        while (static_cast<std::uint32_t>(m) < threshold) m = std::uint64_t{NextU32()} * bound;
        return m;
    }

    std::uint64_t m_nState = 0;
    std::uint64_t m_nInc = 0;
};

// The shared random source and the factory of the generators that the game seeds "from the
// clock". Seeded, it derives every one of them from its seed instead, in creation order.
class RandomSource {
public:
    RandomSource();                                  // clock-seeded, as in the product
    explicit RandomSource(std::uint64_t seed);       // reproducible

    void Reseed(std::uint64_t seed);
    bool IsSeeded() const { return m_bSeeded; }

    Rng& Shared() { return m_Shared; }
    [[gnu::always_inline]] int Range(int a, int b) { return m_Shared.Range(a, b); }  // R[a, b)
    float Range(float a, float b) { return m_Shared.Range(a, b); }  // [a, b]

    Rng ClockSeeded();        // a new generator seeded from the clock
    Rng MillisecondSeeded();  // a new generator seeded with the wall clock's millisecond (0 .. 999)

    // The game's one source; the game's --seed reseeds it.
    static RandomSource& Global();

private:
    std::uint64_t NextDerivedSeed();

    Rng m_Shared;
    Rng m_Derive;
    bool m_bSeeded = false;
    std::uint64_t m_nCounter = 0;
};

}  // namespace coral
