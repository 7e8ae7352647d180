#include <gtest/gtest.h>

#include <set>

#include "platform/Clock.h"
#include "platform/Random.h"

namespace coral {
namespace {

TEST(Rng, IntegerRangeExcludesItsUpperBoundAndReachesBothEnds) {
    Rng rng(7);
    std::set<int> seen;
    for (int i = 0; i < 10000; ++i) {
        int v = rng.Range(3, 8);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 8);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6, 7}));
    EXPECT_EQ(rng.Range(5, 5), 5);  // an empty range gives its start, as the game's callers expect
    EXPECT_EQ(rng.Next(0), 0);
    EXPECT_EQ(rng.Range(-10, -9), -10);
}

// Skipping n draws leaves the generator where n draws would, for every count, on any stream.
TEST(Rng, SkipLandsWhereAsManyDrawsWould) {
    for (const std::uint64_t stream : {std::uint64_t{1}, std::uint64_t{0xda3e39cb94b95bdbULL}}) {
        for (const std::uint64_t n : {0U, 1U, 2U, 3U, 29U, 64U, 1000U, 4097U}) {
            Rng drawn(11, stream);
            Rng skipped(11, stream);
            for (std::uint64_t i = 0; i < n; ++i) drawn.NextU32();
            skipped.Skip(n);
            for (int i = 0; i < 3; ++i) EXPECT_EQ(skipped.NextU32(), drawn.NextU32()) << "after " << n << " draws";
        }
    }
}

TEST(Rng, FloatRangeStaysInsideBothEnds) {
    Rng rng(9);
    float lo = 1.0F;
    float hi = 0.0F;
    for (int i = 0; i < 20000; ++i) {
        float v = rng.Range(0.0F, 1.0F);
        ASSERT_GE(v, 0.0F);
        ASSERT_LE(v, 1.0F);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.001F);
    EXPECT_GT(hi, 0.999F);
}

TEST(RandomSource, OneSeedReproducesTheSharedSourceAndEveryDerivedGenerator) {
    RandomSource a(1234);
    RandomSource b(1234);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Range(0, 1000000), b.Range(0, 1000000));
    Rng ga = a.ClockSeeded();
    Rng gb = b.ClockSeeded();
    for (int i = 0; i < 100; ++i) ASSERT_EQ(ga.Next(1 << 30), gb.Next(1 << 30));
    Rng ma = a.MillisecondSeeded();
    Rng mb = b.MillisecondSeeded();
    EXPECT_EQ(ma.NextU32(), mb.NextU32());
}

// The first draws of a seeded source, as the game's recorded seeded runs made them. A compiler
// that orders the seeding draws differently plays another game from the same seed; this fails
// before any golden run does, and points at the cause.
TEST(RandomSource, SeededStreamsGiveTheRecordedFirstDraws) {
    RandomSource source(7);
    const std::uint32_t shared[] = {465245321U, 3948258525U, 2803703487U, 149250693U};
    for (std::uint32_t want : shared) EXPECT_EQ(source.Shared().NextU32(), want);
    Rng derived = source.ClockSeeded();
    const std::uint32_t first[] = {272037204U, 678629596U, 3505713284U, 3925674825U};
    for (std::uint32_t want : first) EXPECT_EQ(derived.NextU32(), want);
    EXPECT_EQ(source.MillisecondSeeded().NextU32(), 4071836583U);
}

TEST(RandomSource, ClockSeededGeneratorsMadeInTheSameTickDiffer) {
    FixedClock clock({12, 0, 0, 500}, 42);
    ScopedClock scoped(clock);
    RandomSource source;
    Rng g1 = source.ClockSeeded();
    Rng g2 = source.ClockSeeded();
    EXPECT_NE(g1.NextU32(), g2.NextU32());
}

TEST(RandomSource, MillisecondSeedIsTheWallClockMillisecond) {
    FixedClock clock({12, 0, 0, 321}, 1);
    ScopedClock scoped(clock);
    RandomSource source;
    Rng fromClock = source.MillisecondSeeded();
    Rng expected(321);
    EXPECT_EQ(fromClock.NextU32(), expected.NextU32());
}

}  // namespace
}  // namespace coral
