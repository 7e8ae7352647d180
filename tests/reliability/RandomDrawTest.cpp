// The draws the game is made of, over millions of draws: R[a, b) and the float range [a, b]
// must be uniform (chi-square) and show no pattern from one draw to the next (runs above and
// below the middle), both at the 99 % level. The seeds are fixed, so a pass stays a pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/Random.h"

namespace coral::test {
namespace {

constexpr double Z99 = 2.5758;  // two-sided 99 % of the normal distribution

// The 99th percentile of chi-square with `df` degrees of freedom (Wilson and Hilferty).
double ChiSquare99(double df) {
    const double z = 2.3263;  // one-sided
    const double h = 2.0 / (9.0 * df);
    return df * std::pow(1.0 - h + z * std::sqrt(h), 3.0);
}

double ChiSquare(const std::vector<std::int64_t>& counts, double expected) {
    double chi = 0.0;
    for (std::int64_t c : counts) chi += (static_cast<double>(c) - expected) * (static_cast<double>(c) - expected) / expected;
    return chi;
}

// Wald-Wolfowitz: the number of runs of draws below and not below the middle, against what an
// independent sequence with the same two counts gives.
class Runs {
public:
    void Add(bool high) {
        if (m_nCount == 0 || high != m_bLast) ++m_nRuns;
        m_bLast = high;
        ++m_nCount;
        m_nHigh += high ? 1 : 0;
    }
    double Z() const {
        const double n1 = static_cast<double>(m_nHigh);
        const double n2 = static_cast<double>(m_nCount - m_nHigh);
        const double n = n1 + n2;
        const double mean = 2.0 * n1 * n2 / n + 1.0;
        const double var = (mean - 1.0) * (mean - 2.0) / (n - 1.0);
        return (static_cast<double>(m_nRuns) - mean) / std::sqrt(var);
    }

private:
    std::int64_t m_nCount = 0, m_nHigh = 0, m_nRuns = 0;
    bool m_bLast = false;
};

struct IntCase {
    int a, b;
    int bins;  // the values fall in this many equal bins (the range itself when it is small)
    std::int64_t draws;
};

const IntCase INT_CASES[] = {
    {0, 3, 3, 3000000},               // three-way choices
    {0, 18, 18, 3000000},             // a strip position
    {-5, 5, 10, 2000000},             // the camera's shake
    {5, 31, 26, 2000000},             // a day segment
    {0, 1000000, 1000, 4000000},      // a large range, in a thousand bins
    {-1000000000, 1100000000, 1000, 2000000},  // a span within 2^31 but near it
    {std::numeric_limits<int>::min(), 1 << 30, 96, 2000000},  // a span above 2^31
};

TEST(RandomDrawTest, IntegerDrawsAreUniformAndIndependent) {
    std::uint64_t seed = 11;
    for (const IntCase& c : INT_CASES) {
        Rng rng(seed++);
        const std::int64_t span64 = std::int64_t{c.b} - c.a;
        std::vector<std::int64_t> counts(static_cast<std::size_t>(c.bins), 0);
        Runs runs;
        bool inRange = true;
        for (std::int64_t i = 0; i < c.draws; ++i) {
            const int v = rng.Range(c.a, c.b);
            inRange = inRange && v >= c.a && v < c.b;
            const std::int64_t offset = std::int64_t{v} - c.a;
            ++counts[static_cast<std::size_t>(std::clamp<std::int64_t>(offset * c.bins / span64, 0, c.bins - 1))];
            runs.Add(2 * offset >= span64);
        }
        const std::string what = "R[" + std::to_string(c.a) + ", " + std::to_string(c.b) + ")";
        EXPECT_TRUE(inRange) << what;
        const double chi = ChiSquare(counts, static_cast<double>(c.draws) / c.bins);
        std::printf("[ figures  ] %s: chi-square %.1f (99%% bound %.1f, %d bins), runs z %.2f\n", what.c_str(), chi,
                    ChiSquare99(c.bins - 1.0), c.bins, runs.Z());
        EXPECT_LT(chi, ChiSquare99(c.bins - 1.0)) << what;
        EXPECT_LT(std::abs(runs.Z()), Z99) << what;
    }
}

struct FloatCase {
    float a, b;
};

TEST(RandomDrawTest, FloatDrawsAreUniformAndIndependentAndReachBothEnds) {
    const FloatCase cases[] = {{0.0F, 1.0F}, {-3.0F, 3.0F}, {0.5F, 2.0F}, {100.0F, 1000.0F}};
    constexpr int BINS = 100;
    constexpr std::int64_t DRAWS = 3000000;
    std::uint64_t seed = 77;
    for (const FloatCase& c : cases) {
        Rng rng(seed++);
        std::vector<std::int64_t> counts(BINS, 0);
        Runs runs;
        bool inRange = true;
        for (std::int64_t i = 0; i < DRAWS; ++i) {
            const float v = rng.Range(c.a, c.b);
            inRange = inRange && v >= c.a && v <= c.b;
            const double u = (static_cast<double>(v) - c.a) / (static_cast<double>(c.b) - c.a);
            ++counts[static_cast<std::size_t>(std::min(u * BINS, BINS - 1.0))];
            runs.Add(u >= 0.5);
        }
        const std::string what = "[" + std::to_string(c.a) + ", " + std::to_string(c.b) + "]";
        EXPECT_TRUE(inRange) << what;
        const double chi = ChiSquare(counts, static_cast<double>(DRAWS) / BINS);
        std::printf("[ figures  ] %s: chi-square %.1f (99%% bound %.1f), runs z %.2f\n", what.c_str(), chi,
                    ChiSquare99(BINS - 1.0), runs.Z());
        EXPECT_LT(chi, ChiSquare99(BINS - 1.0)) << what;
        EXPECT_LT(std::abs(runs.Z()), Z99) << what;
    }
    // Both ends belong to the range: a draw of a zero-width range is its one value.
    Rng rng(5);
    EXPECT_EQ(rng.Range(2.5F, 2.5F), 2.5F);
}

}  // namespace
}  // namespace coral::test
